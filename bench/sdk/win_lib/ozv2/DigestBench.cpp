// MD5 and SHA-256 throughput of the runtime's digests against OpenSSL's on the same data.
#include "sdk/win_lib/ozv2/ozv-mdigest.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <vector>

namespace
{

const std::vector<uint8_t>& Data(std::size_t size)
{
    static std::vector<uint8_t> data;
    if (data.size() != size)
    {
        data.resize(size);
        uint32_t x = 2463534242u;
        for (uint8_t& b : data)
        {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = static_cast<uint8_t>(x);
        }
    }
    return data;
}

void Ozv(benchmark::State& state, uint32_t algorithm)
{
    const std::vector<uint8_t>& data = Data(static_cast<std::size_t>(state.range(0)));
    uint8_t out[64];
    for (auto _ : state)
    {
        ozv_mdigest_calc(algorithm, data.data(), data.size(), out, sizeof out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}

void OpenSsl(benchmark::State& state, const EVP_MD* md)
{
    const std::vector<uint8_t>& data = Data(static_cast<std::size_t>(state.range(0)));
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state)
    {
        EVP_Digest(data.data(), data.size(), out, &length, md, nullptr);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}

void Md5Ozv(benchmark::State& state) { Ozv(state, OZV_MDIGEST_MD5); }
void Md5OpenSsl(benchmark::State& state) { OpenSsl(state, EVP_md5()); }
void Sha256Ozv(benchmark::State& state) { Ozv(state, OZV_MDIGEST_SHA256); }
void Sha256OpenSsl(benchmark::State& state) { OpenSsl(state, EVP_sha256()); }

BENCHMARK(Md5OpenSsl)->Name("MD5/openssl")->Arg(64)->Arg(64 << 10);
BENCHMARK(Md5Ozv)->Name("MD5/ozv")->Arg(64)->Arg(64 << 10);
BENCHMARK(Sha256OpenSsl)->Name("SHA256/openssl")->Arg(64)->Arg(64 << 10);
BENCHMARK(Sha256Ozv)->Name("SHA256/ozv")->Arg(64)->Arg(64 << 10);

} // namespace

BENCHMARK_MAIN();
