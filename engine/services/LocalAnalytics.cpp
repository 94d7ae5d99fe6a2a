/*
 * Turns each event into one JSON line and appends it to a log file, moving a full file aside
 * first. The path is resolved by initialize or, failing that, on first use, so logEvent works
 * without initialize. One mutex guards the configuration, the path and the queued answers of
 * checkDependencies; beginFrame calls those answers with the mutex released, so they may log
 * events themselves.
 */
#include "engine/services/LocalAnalytics.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"

namespace engine {

namespace {

std::string isoNow() {
    auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
    return buf;
}

std::string newSession() {
    std::random_device rd;
    char buf[17];
    std::snprintf(buf, sizeof buf, "%08x%08x", rd(), rd());
    return buf;
}

}  // namespace

LocalAnalytics::LocalAnalytics() : session_(newSession()) {}

void LocalAnalytics::resolvePath() {
    const auto data = Paths::persistentDataPath();
    auto p = Paths::resolveInside(data, config_.file);
    if (!p) {
        Log::error("Analytics file name refused: '", config_.file, "' must name a file inside the data folder");
        p = data / AnalyticsConfig{}.file;
    }
    path_ = *p;
    configured_ = true;
}

void LocalAnalytics::initialize(const AnalyticsConfig& config) {
    std::lock_guard lock(mutex_);
    config_ = config;
    writeFailedLogged_ = false;
    resolvePath();
}

std::filesystem::path LocalAnalytics::filePath() const {
    std::lock_guard lock(mutex_);
    return path_;
}

void LocalAnalytics::checkDependencies(std::function<void(AnalyticsStatus)> done) {
    if (!done) return;
    std::lock_guard lock(mutex_);
    // The check uses the configuration in force at the next beginFrame, not the one at this call.
    pending_.push_back([this, done = std::move(done)] {
        AnalyticsStatus status;
        {
            std::lock_guard inner(mutex_);
            if (!configured_) resolvePath();
            // Disabled is tested first, so no folder is created while analytics are off.
            status = !config_.enabled ? AnalyticsStatus::Disabled
                     : FileSystem::createDirectories(path_.parent_path()) ? AnalyticsStatus::Available
                                                                          : AnalyticsStatus::Unavailable;
        }
        done(status);
    });
}

void LocalAnalytics::beginFrame() {
    std::vector<std::function<void()>> run;
    {
        std::lock_guard lock(mutex_);
        run.swap(pending_);
    }
    for (auto& f : run) f();
}

void LocalAnalytics::logEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) {
    if (name.empty()) {
        Log::error("Analytics event without a name dropped");
        return;
    }
    std::lock_guard lock(mutex_);
    if (!configured_) resolvePath();
    if (!config_.enabled) return;
    nlohmann::json params = nlohmann::json::object();
    // JSON has no NaN or infinity, so those become null; a repeated name keeps its last value.
    for (auto& p : parameters) {
        if (auto* s = std::get_if<std::string>(&p.value)) params[p.name] = *s;
        else if (double d = std::get<double>(p.value); std::isfinite(d)) params[p.name] = d;
        else params[p.name] = nullptr;
    }
    // The number is used up even if the write fails, so a gap in seq marks a lost event.
    nlohmann::json line = {{"time", isoNow()}, {"session", session_}, {"seq", ++sequence_}, {"event", std::string(name)},
                           {"params", std::move(params)}};
    // Invalid UTF-8 in a value is replaced rather than losing the event.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (config_.echoToLog) Log::info("Analytics ", text);
    writeLine(text);
}

bool LocalAnalytics::writeLine(const std::string& line) {
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    auto size = std::filesystem::file_size(path_, ec);
    // The 1 is the newline. With a limit of 1 KB, 1000 bytes plus a line of 23 makes 1024 and
    // still fits; a line of 24 moves the file to ".1", replacing an earlier one. A file that does
    // not exist sets ec and skips this.
    if (!ec && size + line.size() + 1 > static_cast<std::uintmax_t>(config_.maxFileKilobytes) * 1024u) {
        auto old = path_;
        old += ".1";
        std::filesystem::rename(path_, old, ec);
    }
    std::ofstream out(path_, std::ios::app | std::ios::binary);
    out << line << '\n';
    // Flushed before the test, so that a failed write shows in the stream's state.
    out.flush();
    if (!out) {
        if (!writeFailedLogged_) Log::error("Analytics could not write ", path_.string());
        writeFailedLogged_ = true;
        return false;
    }
    writeFailedLogged_ = false;
    return true;
}

}  // namespace engine
