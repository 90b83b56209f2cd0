// Scenes run through the built engineer libraries, loaded by file name, with
// the real mixing core: the host's life cycle, the core following the
// engineers' registrations, and renders whose samples are known exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "engineer/Boundary.h"
#include "tests/vekhost/Fixtures.h"
#include "tools/vekhost/engineers/StreamProbe.h"
#include "tools/vekhost/scene/SceneRun.h"
#include "tools/vekhost/sounds/DemoSounds.h"
#include "tools/vekhost/sounds/SoundFiles.h"
#include "vek/BuiltEngineers.h"

namespace {

using namespace vekhost;
using vekhost::testing::ScratchFolder;

// Loads the engineer libraries into a SceneHost and checks what scenes make them and the mixing
// core do. Tests take one of two paths. Render parses scene text against the loaded descriptions,
// runs it and gathers the samples, while the registration test steps the host by hand through
// StartApp, CreateObjects, DestroyObjects and EndApp. In that second path the core must outlive
// the objects created on it, and stored data is changed while no objects exist. Descriptions,
// records and actions are all reached by the engineer's index, looked up by name.
constexpr const char* kAdvancedSound = "Advanced Sound";
constexpr const char* kWave = "PCM WAVE";

// GoogleTest builds a new fixture for each test, so loaded libraries, stored object data and
// scratch files do not carry over between tests. Several renders inside one test do share the
// host.
class SceneRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test has to cope with a
        // host that holds no engineers.
        ASSERT_TRUE(host_.LoadEngineers(vekhost::testing::EngineersFolder(), error)) << error;
    }

    // An unknown name records a failure and answers 0, so the caller can go on with a valid index
    // as long as at least one engineer was loaded; the test fails either way.
    size_t Engineer(const char* name) const {
        for (size_t i = 0; i < host_.descriptions().size(); ++i)
            if (host_.descriptions()[i].name == name) return i;
        ADD_FAILURE() << "no engineer " << name;
        return 0;
    }

    // The action's code doubles as its position in the list. A code outside the list, a negative
    // one included, makes at() throw instead of reading past the end.
    const AceEntry& Action(const char* engineer, int code) const {
        return host_.descriptions()[Engineer(engineer)].actions.at(size_t(code));
    }

    // The text is not written to disk. Its made-up path lies in the scratch folder, which is also
    // where the tests put the sounds that the scenes name.
    bool Read(const std::string& text, Scene& scene) {
        const std::string path = folder_ / "test.scene";
        std::string error;
        const bool ok = ParseScene(text, path, host_.descriptions(), vekhost::testing::FileExists, scene, error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }

    // Runs a scene; its output, as it is written, goes to `samples`.
    RenderOutcome Render(const std::string& text, std::vector<int16_t>* samples = nullptr) {
        Scene scene;
        // Read has already recorded the failure, so the default outcome only serves to end the
        // call.
        if (!Read(text, scene)) return {};
        RenderOptions options;
        // Pieces arrive as interleaved stereo, hence two values for each frame. They are appended,
        // so a caller that renders more than once needs an empty vector each time.
        options.write = [samples](const int16_t* piece, size_t frames) {
            if (samples != nullptr) samples->insert(samples->end(), piece, piece + 2 * frames);
            return true;
        };
        return RenderScene(host_, scene, options);
    }

    SceneHost host_;
    ScratchFolder folder_;
};

TEST_F(SceneRun, LoadsEachEngineerWithTheParametersItDeclares) {
    ASSERT_EQ(host_.descriptions().size(), std::size(vek::kBuiltEngineers));
    const EngineerDescription& adv = host_.descriptions()[Engineer(kAdvancedSound)];
    const EngineerDescription& wave = host_.descriptions()[Engineer(kWave)];
    EXPECT_EQ(adv.file, "VekEng_AdvSound.mfx");
    EXPECT_EQ(adv.identifier, vek::FourCC('V', 'E', 'A', 'S'));
    // The sizes are asserted, not just expected, because the lines below index into these lists.
    ASSERT_EQ(adv.actions.size(), 13u);
    ASSERT_EQ(adv.expressions.size(), 1u);
    ASSERT_EQ(wave.actions.size(), 3u);
    EXPECT_TRUE(wave.expressions.empty());
    // The Advanced Sound engineer's answers agree with what this host knows of it.
    for (const AceEntry& entry : adv.actions) {
        const AceEntry known = DescribeAce(adv.identifier, false, entry.code, nullptr);
        // Equal type lists alone would not show that the library's answer was understood, so the
        // flag is checked as well.
        EXPECT_TRUE(entry.typesKnown);
        EXPECT_EQ(entry.paramTypes, known.paramTypes) << entry.Title();
    }
    EXPECT_EQ(adv.expressions[0].paramTypes, std::vector<int16_t>{kTypeExpressionText});
    EXPECT_EQ(wave.actions[0].paramTypes, std::vector<int16_t>{kTypeText});
    EXPECT_EQ(wave.actions[0].displayText, "Set Engineer Filetypes");
}

TEST_F(SceneRun, TheCoreFollowsFiletypeChangesAndNewFramesStartFromTheStoredData) {
    MixingCore core(4);
    host_.StartApp();
    host_.CreateObjects(core);
    const size_t wave = Engineer(kWave);
    const size_t adv = Engineer(kAdvancedSound);
    EXPECT_EQ(host_.RecordOf(wave)->core, static_cast<AudioCore*>(&core));
    // Both store "wav"; the Wave engineer's object was found last.
    EXPECT_EQ(core.FindEngineer("a.wav", nullptr), host_.RecordOf(wave));
    // The upper-case extension shows that the lookup ignores case. No other engineer claims aiff,
    // so the one found first still answers for it.
    EXPECT_EQ(core.FindEngineer("a.AIFF", nullptr), host_.RecordOf(adv));

    // The new list replaces "wav" instead of adding to it, so a.wav falls to the Advanced Sound
    // engineer. The lookup for "raw" then finds a new record, not the one the object was created
    // with, yet the host can still name its engineer.
    host_.RunAction(wave, Action(kWave, 0), {{kTypeText, ".pcm .raw", 0}});
    EXPECT_EQ(core.FindEngineer("a.wav", nullptr), host_.RecordOf(adv));
    EngineerRecord* fresh = core.FindEngineer("a.raw", nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, host_.RecordOf(wave));
    EXPECT_EQ(host_.NameOfRecord(fresh), kWave);
    EXPECT_EQ(fresh->core, static_cast<AudioCore*>(&core));

    // Destroying the objects empties the core's registrations. Creating them again brings "wav"
    // back to the Wave engineer and forgets "raw", so what an action sets lasts no longer than its
    // objects.
    host_.DestroyObjects(core);
    EXPECT_EQ(core.FindEngineer("a.aiff", nullptr), nullptr);
    host_.CreateObjects(core);
    EXPECT_EQ(core.FindEngineer("a.wav", nullptr), host_.RecordOf(wave));
    EXPECT_EQ(core.FindEngineer("a.raw", nullptr), nullptr);

    host_.DestroyObjects(core);
    ObjectSetup setup;
    setup.engineer = wave;
    setup.hasFiletypes = true;
    setup.filetypes = ".snd";
    // Stored data takes effect at the next CreateObjects, so it is changed between a destroy and a
    // create.
    host_.StoreObjectData(setup);
    host_.CreateObjects(core);
    EXPECT_EQ(core.FindEngineer("a.snd", nullptr), host_.RecordOf(wave));
    EXPECT_EQ(core.FindEngineer("a.wav", nullptr), host_.RecordOf(adv));
    host_.DestroyObjects(core);
    host_.EndApp();
    EXPECT_TRUE(host_.notes().empty());
}

TEST_F(SceneRun, EveryActionAndTheExpressionAskForExactlyTheParametersTheyDeclare) {
    // 882 bytes of 16-bit mono are 441 frames, which is 10 ms of silence at 44.1 kHz.
    vekhost::testing::WriteBytes(folder_ / "a.wav", WaveFileBytes({44100, 16, 1, std::vector<uint8_t>(882, 0)}));
    const std::string text =
        "0 \"Advanced Sound\" 0 a.wav a\n"
        "0 \"Advanced Sound\" 1 a\n"
        "0 \"Advanced Sound\" 2 a 2\n"
        "0 \"Advanced Sound\" 3 a 500 -500\n"
        "0 \"Advanced Sound\" 4 a 500 -500 2\n"
        "0 \"Advanced Sound\" 5 a.wav b wav\n"
        "0 \"Advanced Sound\" 6\n"
        "0 \"Advanced Sound\" 7\n"
        "0 \"Advanced Sound\" 9 a 1500\n"
        "0 \"Advanced Sound\" 10 a 2 1500\n"
        "0 \"Advanced Sound\" 11 a 500 0 1500\n"
        "0 \"Advanced Sound\" 12 a 500 0 2 1500\n"
        "0 \"Advanced Sound\" 8 \".wav .aiff\"\n"
        "0 \"PCM WAVE\" 1\n"
        "0 \"PCM WAVE\" 2\n"
        "0 \"PCM WAVE\" 0 \".wav\"\n"
        "0 \"Advanced Sound\" \"SoundIDLastDeck(\" nothing\n"
        "0 \"Advanced Sound\" \"SoundIDLastDeck(\" nothing\n";
    const RenderOutcome outcome = Render(text);
    // 13 Advanced Sound actions, 3 Wave actions and 2 expression lines make 18. An action added to
    // either engineer needs a line here and a higher count.
    EXPECT_EQ(outcome.eventsRun, 18);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(outcome.notes.empty()) << outcome.notes.front();
    // Each evaluation starts from its first parameter again.
    ASSERT_EQ(outcome.expressions.size(), 2u);
    for (const std::string& line : outcome.expressions)
        EXPECT_NE(line.find("Advanced Sound: SoundIDLastDeck(\"nothing\") = -1"), std::string::npos) << line;
}

// The three renders whose output is known exactly, through each engineer
// that can read the sound into the Advanced Sound engineer's cache.
struct ExactCase {
    const char* name;
    const char* play;  // the play line after the time and the object
    size_t frames;     // output frames of sound
};

// The third length comes from playing at double speed: 11025 / 2 = 5512.5 frames, and the
// remaining half still takes an output frame, giving 5513. Looping three times gives 33075.
const ExactCase kExactCases[] = {
    {"volume 1000 and pan 0", "\"Play Sound (w/ vol & pan)\" c 1000 0", 11025},
    {"looping 3 times", "\"Play Sound Looped (simple)\" c 3", 3 * 11025},
    {"frequency 2000", "\"Play With Altered Frequency > Play Sound (simple)\" c 2000", 5513},
};

class ExactRender : public SceneRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(ExactRender, ConstantSoundRendersKnownSamples) {
    const char* route = GetParam();
    // 250 ms of a constant at 44.1 kHz: whole milliseconds of whole frames, so
    // a cached copy keeps all of it.
    constexpr int16_t kValue = 12000;
    vekhost::testing::WriteBytes(folder_ / "c.wav",
                                 WaveFileBytes({44100, 16, 1, SampleBytes16(std::vector<int16_t>(11025, kValue))}));
    // The Wave engineer reads wave files for the cache unless it gives "wav" up.
    const std::string setup = std::string(route) == kWave ? "" : "object \"PCM WAVE\" filetypes \".pcm\"\n";

    {
        // The probe has a core of its own and asks the route's record directly, whatever the
        // registrations say. The application is ended before the assertion, so the renders below
        // start from a finished life cycle.
        MixingCore core(1);
        host_.StartApp();
        host_.CreateObjects(core);
        const ProbeResult probe = ProbeFile(host_.RecordOf(Engineer(route)), folder_ / "c.wav", core);
        host_.DestroyObjects(core);
        host_.EndApp();
        ASSERT_TRUE(probe.plays) << probe.refusal;
    }

    // Centre pan gives each side the square root of one half: 12000 * 0.70711 = 8485.28, rounded
    // to 8485. Neither looping nor the changed frequency alters a constant, so one value serves
    // all three cases.
    const int16_t expected = int16_t(std::lrint(kValue * std::sqrt(0.5)));
    for (const ExactCase& c : kExactCases) {
        std::vector<int16_t> samples;
        const RenderOutcome outcome = Render(
            setup + "0 \"Advanced Sound\" \"Add Sound to Cache\" c.wav c\n" + "0 \"Advanced Sound\" " + c.play + "\n",
            &samples);
        ASSERT_TRUE(outcome.errors.empty()) << outcome.errors.front().message;
        ASSERT_EQ(outcome.cached.size(), 1u) << c.name;
        // Both routes should give the same samples, so only this check shows that the intended
        // engineer read the sound.
        EXPECT_EQ(outcome.cached[0].engineer, route) << c.name;
        EXPECT_EQ(outcome.stats.playsStarted, 1) << c.name;
        ASSERT_EQ(outcome.frames, c.frames) << c.name;
        ASSERT_EQ(samples.size(), 2 * c.frames) << c.name;
        // The assertion stops at the first wrong sample; the looped case alone has 66150 of them.
        for (size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(samples[i], expected) << c.name << ", sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(ThroughEachEngineer, ExactRender, ::testing::Values(kWave, kAdvancedSound),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may not contain blanks, which both engineer names do.
                             return std::string(info.param) == kWave ? std::string("Wave") : "AdvancedSound";
                         });

TEST_F(SceneRun, TheDemoSceneRendersWithoutError) {
    std::string error;
    // The sounds must exist before the scene is parsed, because the parser is given a check for
    // existing files.
    ASSERT_TRUE(WriteDemoSounds(folder_.path() + "/", error)) << error;
    const std::vector<uint8_t> scene = vekhost::testing::ReadBytes(VEKHOST_DEMO_SCENE);
    ASSERT_FALSE(scene.empty()) << VEKHOST_DEMO_SCENE;
    const RenderOutcome outcome = Render(std::string(scene.begin(), scene.end()));
    for (const CoreError& e : outcome.errors) ADD_FAILURE() << TimeStamp(e.timeMs) << " " << e.message;
    for (const std::string& note : outcome.notes) ADD_FAILURE() << note;
    // The counts here and below, and the list of sources, belong to the demo scene as it stands;
    // editing that scene means updating them.
    EXPECT_EQ(outcome.eventsRun, 37);
    EXPECT_EQ(outcome.framesStarted, 1);
    EXPECT_EQ(outcome.expressions.size(), 2u);
    EXPECT_FALSE(outcome.cutShort);

    // Each sound came through the engineer the scene means it to.
    const std::vector<std::pair<std::string, std::string>> sources = {
        {"drum", kWave}, {"hat", kWave}, {"tone", kAdvancedSound}, {"kick", kAdvancedSound}, {"blip", kWave}};
    // Entries are compared by position, so the list must follow the order in which the scene
    // caches its sounds.
    ASSERT_EQ(outcome.cached.size(), sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        EXPECT_EQ(outcome.cached[i].id, sources[i].first);
        EXPECT_EQ(outcome.cached[i].engineer, sources[i].second) << sources[i].first;
        EXPECT_TRUE(outcome.cached[i].probed) << outcome.cached[i].delivers;
    }
    EXPECT_EQ(outcome.stats.playsStarted, 26);
    EXPECT_GT(outcome.stats.peak, 1000.0f);
    EXPECT_GE(outcome.lengthMs(), 7500);
    // Last-deck answers are decks now, not -1.
    for (const std::string& line : outcome.expressions) EXPECT_EQ(line.find("= -1"), std::string::npos) << line;
}

}  // namespace
