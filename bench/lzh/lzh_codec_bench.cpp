// Codec speed against liblhasa's raw -lh5- decoder on the same inputs, measured in the same run, and
// packed sizes against the independent archiver's streams kept with the codec tests.
//   ratio_vs_lhasa        (decode) liblhasa's decode time / ours: above 1 means ours is faster
//   ratio_vs_lhasa_decode (encode) liblhasa's decode time / our encode time
//   size_ratio_vs_jlha    (encode) our packed size / the independent archiver's
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "client/data/lzh_codec.h"
#include "tools/testkit/lhasa_peer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

Bytes ReadVector(const std::string& name)
{
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/tools/testkit/lzh_vectors/" + name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Input {
    const char* name;
    Bytes data;
    Bytes independent;   // the independent archiver's stream, empty when there is none
};

const std::vector<Input>& Inputs()
{
    static const std::vector<Input> inputs = [] {
        std::vector<Input> v;
        for (const char* name : {"text", "plane", "mixed", "table"})
            v.push_back({name, ReadVector(std::string(name) + ".bin"), ReadVector(std::string(name) + ".lh5")});
        Bytes blend;
        for (int level = 0; level < 3; ++level)
            for (int a = 0; a < 256; ++a)
                for (int b = 0; b < 256; ++b) blend.push_back(static_cast<std::uint8_t>((a * (level + 1) + b * (3 - level)) / 4));
        v.push_back({"blend", blend, ReadVector("blend.lh5")});
        std::mt19937 rng(1);
        Bytes random(65536);
        for (auto& b : random) b = static_cast<std::uint8_t>(rng());
        v.push_back({"random", random, {}});
        return v;
    }();
    return inputs;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Runs ours, then the peer, once per iteration; the benchmark's time is ours. Returns peer / ours.
template <class Ours, class Peer>
double TimeAgainstPeer(benchmark::State& state, std::size_t bytes, Ours ours, Peer peer)
{
    double oursTotal = 0;
    double peerTotal = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours();
        const auto t1 = Clock::now();
        peer();
        const auto t2 = Clock::now();
        oursTotal += Seconds(t1 - t0);
        peerTotal += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
    return oursTotal > 0 ? peerTotal / oursTotal : 0;
}

void BM_Decode(benchmark::State& state)
{
    const Input& input = Inputs()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(input.name);
    CLzhCodec codec;
    const Bytes packed = codec.Compress(input.data);
    Bytes out(input.data.size());
    state.counters["ratio_vs_lhasa"] = TimeAgainstPeer(
        state, input.data.size(),
        [&] {
            codec.Decompress(out.data(), packed.data(), packed.size(), out.size());
            benchmark::DoNotOptimize(out.data());
        },
        [&] { benchmark::DoNotOptimize(lhasapeer::Decode(packed, out.size())); });
}

void BM_Encode(benchmark::State& state)
{
    const Input& input = Inputs()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(input.name);
    CLzhCodec codec;
    Bytes packed;
    state.counters["ratio_vs_lhasa_decode"] = TimeAgainstPeer(
        state, input.data.size(),
        [&] {
            packed = codec.Compress(input.data);
            benchmark::DoNotOptimize(packed.data());
        },
        [&] { benchmark::DoNotOptimize(lhasapeer::Decode(packed, input.data.size())); });
    if (!input.independent.empty())
        state.counters["size_ratio_vs_jlha"] = static_cast<double>(packed.size()) / static_cast<double>(input.independent.size());
}

BENCHMARK(BM_Decode)->DenseRange(0, 5)->UseManualTime();
BENCHMARK(BM_Encode)->DenseRange(0, 5)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
