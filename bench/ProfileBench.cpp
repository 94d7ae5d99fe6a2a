// Profile save and load of 10 000 keys against raw DES-CBC of the same bytes through OpenSSL: the
// ratio says how much of a save or load is the cipher and how much is records and files.
#include <benchmark/benchmark.h>
#include <openssl/des.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/persistence/ProfileStore.h"
#include "engine/core/Log.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"

namespace fs = std::filesystem;

namespace {

constexpr int keyCount = 10000;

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
    for (auto _ : state) store.save();  // records, cipher, temporary file, fsync, rename
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.stream.size()));
    state.counters["file_bytes"] = static_cast<double>(f.fileBytes);
}

void BM_ProfileSaveInMemory(benchmark::State& state) {
    auto& f = fixture();
    ProfileStore store(f.folder.string());
    store.ensureLoaded();
    for (auto _ : state) {
        engine::MemoryStream m;
        engine::BinaryWriter w(m);
        store.save(w);
        benchmark::DoNotOptimize(ProfileStore::encryptBytes(m.bytes()));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.stream.size()));
}

void BM_ProfileLoadFromFile(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        ProfileStore store(f.folder.string());
        store.ensureLoaded();  // read, decrypt, parse into the maps
        benchmark::DoNotOptimize(store.valueCount());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.stream.size()));
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void rawDesCbc(benchmark::State& state, int direction) {
    auto& f = fixture();
    const auto& k = ProfileStore::builtInCipherKey();
    std::vector<std::uint8_t> in = f.stream;
    in.resize((in.size() / 8 + 1) * 8, 8);  // same length as the padded profile
    std::vector<std::uint8_t> out(in.size());
    for (auto _ : state) {
        DES_cblock key, iv;
        std::memcpy(key, k.key.data(), 8);
        std::memcpy(iv, k.iv.data(), 8);
        DES_key_schedule schedule;
        DES_set_key_unchecked(&key, &schedule);
        DES_ncbc_encrypt(in.data(), out.data(), static_cast<long>(in.size()), &schedule, &iv, direction);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
}
#pragma GCC diagnostic pop

void BM_RawDesCbcEncrypt(benchmark::State& state) { rawDesCbc(state, DES_ENCRYPT); }
void BM_RawDesCbcDecrypt(benchmark::State& state) { rawDesCbc(state, DES_DECRYPT); }

}  // namespace

BENCHMARK(BM_ProfileSaveToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileSaveInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawDesCbcEncrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileLoadFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawDesCbcDecrypt)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
