// The engineers as a game runs them: the host calls actions and the
// expression on the test's thread while the core plays on a thread of its
// own (testing/PlayingCore.h), through the built Advanced Sound library.
// Every stream must deliver exactly its sound's bytes, every last-deck answer
// must name a deck that played the sound (or none), and a sound that fails to
// load changes nothing. Under ThreadSanitizer (the tsan build) the run must
// also raise no report.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "advsound/AdvSoundTexts.h"
#include "framework/Ace.h"
#include "framework/CoreContract.h"
#include "framework/EditData.h"
#include "framework/RunData.h"
#include "hosting/EngineerLibrary.h"
#include "testing/BuiltLibraries.h"
#include "testing/HostStandIn.h"
#include "testing/LibsndfileFiles.h"
#include "testing/PlayingCore.h"
#include "testing/ScratchFolder.h"
#include "testing/WaveFiles.h"

namespace {

using namespace vek::advsound;
using vek::testing::FinishedPlay;

constexpr int32_t kDecks = 6;

// A sound file and the bytes every stream of it must deliver: its 16-bit
// samples, whole milliseconds long so that the cache keeps every byte.
struct SoundFile {
    std::string path;
    std::vector<uint8_t> pcm;
};

SoundFile WriteWave(const vek::testing::ScratchFolder& folder, const std::string& name, int channels, uint32_t rate,
                    uint32_t ms, uint32_t seed) {
    const std::vector<uint8_t> samples = vek::testing::SampleBytes(size_t(rate / 1000 * ms) * channels * 2, seed);
    return {folder.Write(name, vek::testing::WaveBytes(vek::testing::PcmHeader(channels, rate, 16), samples)), samples};
}

SoundFile WriteAiff(const vek::testing::ScratchFolder& folder, const std::string& name, int channels, int rate, int ms,
                    uint32_t seed) {
    const std::vector<uint8_t> bytes = vek::testing::SampleBytes(size_t(rate / 1000 * ms) * channels * 2, seed);
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8));
    const std::string path = folder.Path(name);
    SNDFILE* file = vek::testing::OpenSoundForWriting(path, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, channels, rate);
    if (file == nullptr) return {};
    sf_write_short(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
    return {path, bytes};
}

std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<uint8_t> Repeated(const std::vector<uint8_t>& pcm, int32_t times) {
    std::vector<uint8_t> out;
    for (int32_t i = 0; i < times; ++i) out.insert(out.end(), pcm.begin(), pcm.end());
    return out;
}

// One run: how long the host acts, and how the object starts.
struct Schedule {
    const char* name;
    uint32_t seed;
    int steps;
    bool cacheAtStartup;
};

// What the host asked the core to play, by tag.
struct Expected {
    std::string what;            // for the messages
    std::vector<uint8_t> bytes;  // the sound's bytes as often as it plays
    bool playable;               // false: a file no engineer can stream
};

// What the host did, counted.
struct Tally {
    int cachedPlays = 0, unknownPlays = 0, filePlays = 0, lastDeckReads = 0, adds = 0, failedAdds = 0, switches = 0,
        fileTypeChanges = 0, stops = 0;
};

class TwoThreads : public ::testing::TestWithParam<Schedule> {
public:
    void SetUp() override {
        ASSERT_TRUE(library.complete()) << vek::testing::BuiltEngineerPath("VekEng_AdvSound.mfx");
        sounds = {WriteWave(folder, "blip.wav", 1, 8000, 40, 1), WriteWave(folder, "tone.wav", 2, 8000, 125, 2),
                  WriteAiff(folder, "long.aiff", 1, 16000, 250, 3), WriteWave(folder, "hiss.wav", 2, 16000, 60, 4)};
        for (const SoundFile& sound : sounds) ASSERT_FALSE(sound.path.empty());
        broken = folder.Write("broken.wav", vek::testing::SampleBytes(300, 9));
        missing = folder.Path("missing.wav");

        library.exports().StartApp(host.services(), host.application());
        EditData edit{};
        edit.cacheAtStartup = GetParam().cacheAtStartup ? 1 : 0;
        for (const char* extension : {"wav", "aiff"})
            std::strncpy(edit.extensions[edit.extensionCount++], extension, vek::kExtensionSlotSize - 1);
        object = host.NewRunObject(size_t(library.exports().GetRunObjectDataSize(0, 0)));
        library.exports().CreateRunObject(object.data(), &edit, 0);
        ASSERT_TRUE(core.Adopt(object.data(), object.size()));
        RunObjectInfos infos;
        library.exports().GetRunObjectInfos(0, &infos);
        actions = static_cast<void**>(infos.actionRoutines);
        expressions = static_cast<void**>(infos.expressionRoutines);
    }

    void TearDown() override {
        core.Stop();
        if (!object.empty()) library.exports().DestroyRunObject(object.data(), 0);
        core.FreeEngineerRecords();
        library.exports().EndApp(host.services(), host.application());
    }

    void Action(int code, const std::vector<std::string>& texts, const std::vector<int32_t>& integers = {},
                vek::HostValue param1 = 0) {
        for (const std::string& text : texts) host.QueueText(text);
        for (int32_t value : integers) host.QueueInteger(value);
        reinterpret_cast<vek::ActionWrapperFn>(actions[code])(reinterpret_cast<RunData*>(object.data()), param1, 0);
        host.ClearParameters();
    }

    int32_t LastDeck(const std::string& soundId) {
        host.QueueText(soundId);
        const int32_t deck = reinterpret_cast<vek::ExpressionWrapperFn>(expressions[kSoundIdLastDeck])(
            reinterpret_cast<RunData*>(object.data()), 1);
        host.ClearParameters();
        return deck;
    }

    // Loaded first, so that it stays loaded until the core has released
    // every stream and the records it was handed.
    vek::hosting::EngineerLibrary library{vek::testing::BuiltEngineerPath("VekEng_AdvSound.mfx")};
    vek::testing::HostStandIn host;
    vek::testing::PlayingCore core{kDecks};
    vek::testing::ScratchFolder folder{"vek-threads-"};
    std::vector<SoundFile> sounds;
    std::string broken, missing;
    std::vector<uint8_t> object;
    void** actions = nullptr;
    void** expressions = nullptr;
};

// The host's side of a run: a fixed sequence of actions, drawn from the
// run's seed, each checked as far as the host can see it at once.
class HostScript {
public:
    HostScript(TwoThreads& stage, const Schedule& run) : s_(stage), random_(run.seed) {}

    void AddAtStart() {
        const char* ids[] = {"Blip", "tone", "LONG", "hiss"};
        for (size_t i = 0; i < s_.sounds.size(); ++i) AddGood(ids[i], s_.sounds[i]);
    }

    void Act(int steps) {
        for (int step = 0; step < steps; ++step) {
            const int roll = Draw(100);
            if (roll < 40)
                PlayCached();
            else if (roll < 55)
                ReadLastDeck();
            else if (roll < 68)
                PlayFileOnTheCore();
            else if (roll < 78)
                SwitchCaching();
            else if (roll < 83)
                ChangeFileTypes();
            else if (roll < 93)
                AddSound();
            else
                StopADeck();
        }
    }

    std::vector<Expected> expected;  // by tag
    std::vector<std::string> faults;
    Tally tally;

private:
    int Draw(int below) { return int(random_() % uint32_t(below)); }

    void Fault(const std::string& what) {
        if (faults.size() < 20) faults.push_back(what);
    }

    void AddGood(const std::string& id, const SoundFile& sound) {
        const size_t errorsBefore = s_.core.Errors().size();
        s_.Action(kAddSoundToCache, {sound.path, id});
        ++tally.adds;
        if (s_.core.Errors().size() != errorsBefore) return Fault("adding " + id + " failed");
        cached_[Lower(id)] = &sound.pcm;
        ids_.push_back(id);
    }

    // A file no engineer streams, under a new ID: reported, and the ID is
    // never half there.
    void AddBad() {
        const std::string id = "bad-" + std::to_string(tally.failedAdds);
        const std::string& file = Draw(2) == 0 ? s_.broken : s_.missing;
        const size_t errorsBefore = s_.core.Errors().size();
        s_.Action(kAddSoundToCache, {file, id});
        ++tally.failedAdds;
        const std::vector<std::string> errors = s_.core.Errors();
        if (errors.size() != errorsBefore + 1 || errors.back() != "Could not load sound " + file)
            Fault("adding " + file + " was not reported once");
        unknown_.push_back(id);
    }

    void AddSound() {
        if (Draw(3) == 0) return AddBad();
        const SoundFile& sound = s_.sounds[size_t(Draw(int(s_.sounds.size())))];
        AddGood("late-" + std::to_string(tally.adds), sound);
    }

    // An ID as a game's author may write it: in any letter case.
    std::string Spelled(const std::string& id) {
        std::string out = id;
        if (Draw(2) == 0)
            for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
        return out;
    }

    void PlayCached() {
        const bool known = unknown_.empty() || Draw(8) != 0;
        const std::string id =
            known ? ids_[size_t(Draw(int(ids_.size())))] : unknown_[size_t(Draw(int(unknown_.size())))];
        static constexpr int kForms[] = {kPlaySound,
                                         kPlaySoundLooped,
                                         kPlaySoundVolumePan,
                                         kPlaySoundVolumePanLooped,
                                         kPlaySoundFrequency,
                                         kPlaySoundLoopedFrequency,
                                         kPlaySoundVolumePanFrequency,
                                         kPlaySoundVolumePanLoopedFrequency};
        const int form = kForms[Draw(8)];
        const bool volumePan = form == kPlaySoundVolumePan || form == kPlaySoundVolumePanLooped ||
                               form == kPlaySoundVolumePanFrequency || form == kPlaySoundVolumePanLoopedFrequency;
        const bool looped = form == kPlaySoundLooped || form == kPlaySoundVolumePanLooped ||
                            form == kPlaySoundLoopedFrequency || form == kPlaySoundVolumePanLoopedFrequency;
        const bool frequency = form >= kPlaySoundFrequency;
        std::vector<int32_t> integers;
        if (volumePan) integers.insert(integers.end(), {Draw(1001), Draw(2001) - 1000});
        const int32_t loops = Draw(5) - 1;
        if (looped) integers.push_back(loops);
        if (frequency) integers.push_back(500 + Draw(1500));
        const int32_t times = looped && loops > 1 ? loops : 1;

        s_.core.WaitForFreeDeck();
        const int tag = int(expected.size());
        s_.core.TagNextPlay(tag);
        s_.Action(form, {Spelled(id)}, integers);
        s_.core.TagNextPlay(-1);
        const bool attached = s_.core.LastAttachedTag() == tag;
        if (!known) {
            ++tally.unknownPlays;
            if (attached) Fault("a play of " + id + ", never added, reached a deck");
            return;
        }
        ++tally.cachedPlays;
        if (!attached) return Fault("a play of " + id + " reached no deck");
        const std::vector<uint8_t>& pcm = *cached_[Lower(id)];
        expected.push_back({"cached " + id, Repeated(pcm, times), true});
        decksOf_[Lower(id)].insert(s_.core.LastAttachedDeck());
    }

    void ReadLastDeck() {
        ++tally.lastDeckReads;
        const bool known = unknown_.empty() || Draw(4) != 0;
        const std::string id =
            known ? ids_[size_t(Draw(int(ids_.size())))] : unknown_[size_t(Draw(int(unknown_.size())))];
        const int32_t deck = s_.LastDeck(Spelled(id));
        const std::set<int32_t>& decks = decksOf_[Lower(id)];
        const bool fits = decks.empty() ? deck == -1 : decks.count(deck) != 0;
        if (!fits) Fault("SoundIDLastDeck(" + id + ") answered " + std::to_string(deck) + ", no deck that played it");
    }

    void PlayFileOnTheCore() {
        ++tally.filePlays;
        const bool good = Draw(6) != 0;
        const SoundFile* sound = good ? &s_.sounds[size_t(Draw(int(s_.sounds.size())))] : nullptr;
        const std::string& path = good ? sound->path : s_.broken;
        const int32_t times = 1 + Draw(2);
        s_.core.WaitForFreeDeck();
        const int tag = int(expected.size());
        if (s_.core.PlayFile(path, times, tag) < 0) return Fault("no deck for a file after waiting for one");
        expected.push_back({"file " + path, good ? Repeated(sound->pcm, times) : std::vector<uint8_t>{}, good});
    }

    void SwitchCaching() {
        ++tally.switches;
        s_.Action(Draw(2) == 0 ? kEnableCaching : kDisableCaching, {});
    }

    // The same types in another order: the core's thread must find an
    // engineer for every file of them throughout.
    void ChangeFileTypes() {
        ++tally.fileTypeChanges;
        const std::string text = Draw(2) == 0 ? ".wav .aiff" : ".aiff .wav";
        s_.Action(kSetEngineerFiletypes, {}, {}, vek::HostValueOfText(text.c_str()));
    }

    void StopADeck() {
        ++tally.stops;
        s_.core.StopDeck(Draw(kDecks));
    }

    TwoThreads& s_;
    std::mt19937 random_;
    std::vector<std::string> ids_;                               // added, as written when added
    std::vector<std::string> unknown_;                           // never added (their add failed)
    std::map<std::string, const std::vector<uint8_t>*> cached_;  // by lower-case ID: the newest sound
    std::map<std::string, std::set<int32_t>> decksOf_;           // by lower-case ID: every deck that played it
};

// Whether a play delivered what it must: its sound's bytes, each pass whole;
// a play cut short by a stop, the beginning of them.
std::string Verdict(const Expected& want, const FinishedPlay& got) {
    if (!want.playable) {
        if (got.opened && !got.pcm.empty()) return "a file no engineer streams delivered bytes";
        return "";
    }
    if (!got.made) return "no stream was made";
    if (!got.opened) return "the stream did not open";
    if (got.stalled) return "the stream stalled after " + std::to_string(got.pcm.size()) + " bytes";
    if (got.stopped) {
        const bool prefix =
            got.pcm.size() <= want.bytes.size() && std::equal(got.pcm.begin(), got.pcm.end(), want.bytes.begin());
        return prefix ? "" : "a stopped play delivered bytes that are not the sound's";
    }
    if (!got.ended) return "the stream did not end";
    if (got.pcm.size() != want.bytes.size())
        return std::to_string(got.pcm.size()) + " bytes where " + std::to_string(want.bytes.size()) + " were due";
    const auto differ = std::mismatch(got.pcm.begin(), got.pcm.end(), want.bytes.begin());
    if (differ.first != got.pcm.end())
        return "byte " + std::to_string(differ.first - got.pcm.begin()) + " is not the sound's";
    return "";
}

TEST_P(TwoThreads, EveryStreamDeliversItsSoundWhileTheHostActs) {
    const Schedule& run = GetParam();
    HostScript script(*this, run);
    script.AddAtStart();
    core.Start();
    script.Act(run.steps);
    core.WaitUntilIdle();
    core.Stop();

    for (const std::string& fault : script.faults) ADD_FAILURE() << fault;
    const std::vector<FinishedPlay> finished = core.TakeFinished();
    std::vector<int> seen(script.expected.size(), 0);
    int wrong = 0;
    for (const FinishedPlay& play : finished) {
        ASSERT_TRUE(play.tag >= 0 && size_t(play.tag) < seen.size()) << "a play the host never asked for";
        ++seen[size_t(play.tag)];
        const std::string verdict = Verdict(script.expected[size_t(play.tag)], play);
        if (!verdict.empty() && ++wrong <= 10)
            ADD_FAILURE() << script.expected[size_t(play.tag)].what << " on deck " << play.deck << ": " << verdict;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), std::ptrdiff_t(seen.size()))
        << "every play the host asked for ends exactly once";
    const Tally& t = script.tally;
    // Each kind of step came up often enough to meet the others.
    EXPECT_GT(t.cachedPlays, run.steps / 4);
    EXPECT_GT(t.filePlays, run.steps / 20);
    EXPECT_GT(t.failedAdds, 0);
    EXPECT_GT(t.fileTypeChanges, 0);
    std::printf(
        "%s: %d cached plays, %d plays of IDs never added, %d file plays, %d last-deck reads, %d sounds added "
        "and %d refused, %d caching switches, %d file-type changes, %d stops; %llu reads on the core's thread\n",
        run.name, t.cachedPlays, t.unknownPlays, t.filePlays, t.lastDeckReads, t.adds, t.failedAdds, t.switches,
        t.fileTypeChanges, t.stops, static_cast<unsigned long long>(core.Reads()));
}

// Two runs: one starts with caching off (the core's file plays read from
// disk until an action switches it on), one with it on.
const Schedule kSchedules[] = {
    {"StreamingFirst", 30, 4000, false},
    {"CachingFirst", 31, 4000, true},
};

INSTANTIATE_TEST_SUITE_P(Runs, TwoThreads, ::testing::ValuesIn(kSchedules),
                         [](const ::testing::TestParamInfo<Schedule>& info) { return std::string(info.param.name); });

}  // namespace
