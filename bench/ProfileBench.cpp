// Profile save and load of 10 000 keys against raw DES-CBC of the same bytes through OpenSSL: the
// ratio says how much of a save or load is the records. The file floors do the file's part too (the
// same atomic replace for a save, the same whole-file read for a load), so each pair does the same
// work but the records; the end prints the ratios.
#include <benchmark/benchmark.h>
#include <openssl/des.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

#include "core/persistence/ProfileStore.h"
#include "engine/core/Log.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/FileSystem.h"
#include "engine/io/MemoryStream.h"

namespace fs = std::filesystem;

namespace {

constexpr int keyCount = 10000;

// Milliseconds per iteration by benchmark name, for the ratios printed at the end.
std::map<std::string, double> gMs;

double msPer(const benchmark::State& state, std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
}

struct Timed {
    benchmark::State& state;
    const char* name;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    ~Timed() { gMs[name] = msPer(state, std::chrono::steady_clock::now() - start); }
};

// A profile shaped like a played one: mostly numbers and flags, some texts, positions and blobs.
void fill(ProfileStore& store) {
    for (int i = 0; i < keyCount; ++i) {
        std::string key = "Vehicle_" + std::to_string(i / 10) + "_part_" + std::to_string(i % 10);
        switch (i % 8) {
            case 0: case 1: case 2: store.setInt(key, i); break;
            case 3: store.setFloat(key, i * 0.5f); break;
            case 4: store.setBool(key, i % 3 == 0); break;
            case 5: store.setString(key, "skin_" + std::to_string(i)); break;
            case 6: store.setVector3(key, {float(i), 1.0f, -float(i)}); break;
            case 7: store.setBytes(key, std::vector<std::uint8_t>(32, static_cast<std::uint8_t>(i))); break;
        }
    }
}

struct Fixture {
    fs::path folder;
    std::vector<std::uint8_t> stream;
    std::int64_t fileBytes = 0;

    Fixture() {
        engine::Log::setEcho(false);
        folder = fs::temp_directory_path() / ("openhaul-bench-profile-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ProfileStore store(folder.string());
        fill(store);
        store.save();
        engine::MemoryStream m;
        engine::BinaryWriter w(m);
        store.save(w);
        stream = m.takeBytes();
        fileBytes = static_cast<std::int64_t>(fs::file_size(folder.string() + ProfileStore::cryptFileName));
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ProfileSaveToFile(benchmark::State& state) {
    auto& f = fixture();
    ProfileStore store(f.folder.string());
    store.ensureLoaded();
    {
        Timed t{state, "save file"};
        for (auto _ : state) store.save();  // records, cipher, temporary file, fsync, rename
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.stream.size()));
    state.counters["file_bytes"] = static_cast<double>(f.fileBytes);
}

void BM_ProfileSaveInMemory(benchmark::State& state) {
    auto& f = fixture();
    ProfileStore store(f.folder.string());
    store.ensureLoaded();
    Timed t{state, "save memory"};
    for (auto _ : state) {
        engine::MemoryStream m;
        engine::BinaryWriter w(m);
        store.save(w);
        std::vector<std::uint8_t> bytes = m.takeBytes();
        ProfileStore::encryptInPlace(bytes, ProfileStore::cipherKey());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.stream.size()));
}

void BM_ProfileLoadFromFile(benchmark::State& state) {
    auto& f = fixture();
    Timed t{state, "load file"};
    for (auto _ : state) {
        auto store = std::make_unique<ProfileStore>(f.folder.string());
        store->ensureLoaded();  // read, decrypt, parse into the maps
        benchmark::DoNotOptimize(store->valueCount());
        // Freeing the store is not part of the load.
        state.PauseTiming();
        auto pausedAt = std::chrono::steady_clock::now();
        store.reset();
        t.start += std::chrono::steady_clock::now() - pausedAt;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.stream.size()));
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
// Raw DES-CBC of the padded stream's length; with `file`, a save also replaces a file with the
// ciphertext (temporary file, fsync, rename) and a load first reads the whole file.
void rawDesCbc(benchmark::State& state, int direction, bool file, const char* name) {
    auto& f = fixture();
    const auto& k = ProfileStore::builtInCipherKey();
    std::vector<std::uint8_t> in = f.stream;
    in.resize((in.size() / 8 + 1) * 8, 8);  // same length as the padded profile
    std::vector<std::uint8_t> out(in.size());
    const std::string floorFile = f.folder.string() + "/Floor.dat";
    if (file) engine::FileSystem::atomicReplace(floorFile, in);
    Timed t{state, name};
    for (auto _ : state) {
        if (file && direction == DES_DECRYPT) in = *engine::FileSystem::readAllBytes(floorFile);
        DES_cblock key, iv;
        std::memcpy(key, k.key.data(), 8);
        std::memcpy(iv, k.iv.data(), 8);
        DES_key_schedule schedule;
        DES_set_key_unchecked(&key, &schedule);
        DES_ncbc_encrypt(in.data(), out.data(), static_cast<long>(in.size()), &schedule, &iv, direction);
        if (file && direction == DES_ENCRYPT) engine::FileSystem::atomicReplace(floorFile, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
}
#pragma GCC diagnostic pop

void BM_RawDesCbcEncrypt(benchmark::State& state) { rawDesCbc(state, DES_ENCRYPT, false, "des encrypt"); }
void BM_RawDesCbcDecrypt(benchmark::State& state) { rawDesCbc(state, DES_DECRYPT, false, "des decrypt"); }
void BM_RawDesCbcEncryptAndReplaceFile(benchmark::State& state) {
    rawDesCbc(state, DES_ENCRYPT, true, "des encrypt + file");
}
void BM_ReadFileAndRawDesCbcDecrypt(benchmark::State& state) {
    rawDesCbc(state, DES_DECRYPT, true, "file + des decrypt");
}

}  // namespace

BENCHMARK(BM_ProfileSaveToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawDesCbcEncryptAndReplaceFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileSaveInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawDesCbcEncrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileLoadFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFileAndRawDesCbcDecrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawDesCbcDecrypt)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto ratio = [](const char* what, const char* ours, const char* floor, const char* goal) {
        auto a = gMs.find(ours), b = gMs.find(floor);
        if (a == gMs.end() || b == gMs.end() || b->second <= 0) return;
        std::printf("%s: %.3f ms, floor (%s) %.3f ms: %.2fx (goal <= %s)\n", what, a->second, floor, b->second,
                    a->second / b->second, goal);
    };
    ratio("profile save, 10 000 keys, to file", "save file", "des encrypt + file", "1.3x");
    ratio("profile save, 10 000 keys, in memory", "save memory", "des encrypt", "1.3x");
    ratio("profile load, 10 000 keys, from file", "load file", "file + des decrypt", "1.5x");
    ratio("profile load, 10 000 keys, vs the cipher alone", "load file", "des decrypt", "1.5x");
    return 0;
}
