// The battle digest of the widest demo stage, taken once at every shot: eight tanks, the stage's
// terrain, and a field of mines, boxes, gas clouds, ground fires and both columns.
//   share_of_40ms_step    one digest against the battle's 40 ms step
//   stage_width           the width of the stage hashed, in px
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/battle/battle_fixture.h"
#include "client/battle/hazards.h"
#include "client/data/lzh_codec.h"
#include "client/render/graphics_manager.h"
#include "tools/mkdata/lib/stage_files.h"

namespace {

using namespace battlebench;

constexpr int kDigestsPerRound = 20;
constexpr int kFieldObjects = 6;   // of each kind

// The widest of the generator's demo stages, loaded into a battle with eight tanks and a busy field.
class WidestStage {
public:
    WidestStage()
    {
        Fixture& fixture = TheFixture();
        CBattlePorts ports;
        ports.pGraphics = &m_Graphics;
        m_pBattle = std::make_unique<CBattle>(ports, fixture.gameData, &fixture.serverData, fixture.settings);
        std::string error;
        int widest = -1, width = 0;
        for (int stage = 0; stage < datagen::kDemoStageCount; ++stage) {
            if (!datagen::WriteStageFiles(fixture.dir, stage, &error) ||
                !m_pBattle->LoadStage(datagen::StageBaseName(stage).c_str())) {
                m_sError = "stage " + std::to_string(stage) + " did not load " + error;
                return;
            }
            if (m_pBattle->m_pTerrain->Width() > width) {
                width = m_pBattle->m_pTerrain->Width();
                widest = stage;
            }
            m_pBattle->UnloadStage();
        }
        m_pBattle->LoadStage(datagen::StageBaseName(widest).c_str());
        fixture.EightTanks(*m_pBattle);
        CBattle& b = *m_pBattle;
        const int step = width / (kFieldObjects + 1);
        for (int i = 1; i <= kFieldObjects; ++i) {
            const int x = i * step;
            b.SpawnMine(x, 0, 1);
            b.SpawnItemBox(x + 20, 0, 0);
            b.SpawnGasCloud(x + 40, 500);
            b.SpawnGroundFire(x + 60, 0, CGroundFire::kSpreadBoth);
        }
        b.SpawnTornado(width / 3);
        b.SpawnFireWall(2 * width / 3);
    }

    const std::string& Error() const { return m_sError; }
    CBattle& Battle() { return *m_pBattle; }

private:
    CLzhCodec m_CodecA, m_CodecB;
    CGraphicsManager m_Graphics{&m_CodecA, &m_CodecB, 640, 480};
    std::unique_ptr<CBattle> m_pBattle;
    std::string m_sError;
};

void BM_DigestOfTheWidestStage(benchmark::State& state)
{
    WidestStage stage;
    if (!stage.Error().empty()) {
        state.SkipWithError(stage.Error().c_str());
        return;
    }
    const CBattle& battle = stage.Battle();
    double seconds = 0;
    std::uint64_t digests = 0, sink = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < kDigestsPerRound; ++i) sink ^= battle.Digest();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        digests += kDigestsPerRound;
    }
    benchmark::DoNotOptimize(sink);
    if (digests > 0) state.counters["share_of_40ms_step"] = seconds / static_cast<double>(digests) / kBattleStepSeconds;
    state.counters["stage_width"] = battle.m_pTerrain->Width();
}

BENCHMARK(BM_DigestOfTheWidestStage)->Unit(benchmark::kMicrosecond);

}  // namespace
