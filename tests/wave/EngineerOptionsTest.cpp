// The options the Wave engineer carries, reached as the host reaches them:
// through the action table by code (0 file types, 1 enable caching, 2
// disable caching), on a run object made from stored data.
#include <cstring>
#include <string>

#include "engineer/ExtensionList.h"
#include "framework/EditData.h"
#include "framework/Module.h"
#include "testing/HostStandIn.h"
#include "tests/wave/WaveStreamFixture.h"
#include "wave/WaveTexts.h"

extern "C" {
int16_t VEK_STDCALL CreateRunObject(RunData* object, EditData* edit, int32_t);
int16_t VEK_STDCALL DestroyRunObject(RunData* object, int32_t);
}

namespace vek::testing {
namespace {

constexpr int kSetFiletypes = 0;
constexpr int kEnableCaching = 1;
constexpr int kDisableCaching = 2;

// The code indexes the handler table unchecked, so it must be one of the three above. The text
// travels as the first host value and the second is 0; the caching actions are called with no text
// at all.
int16_t RunAction(int code, RunData* object, const char* text = nullptr) {
    auto handler = reinterpret_cast<ActionWrapperFn>(ModuleRegistry().actions.handlers[code]);
    return handler(object, vek::HostValueOfText(text), 0);
}

// A run object made by the export from stored data, found by the core.
class WaveRunObject {
public:
    // Stands for the editor's stored data: a zeroed EditData with the cache flag and one slot
    // filled for each extension. The caller must not pass more extensions than there are slots.
    void Create(uint8_t cacheAtStartup, const std::vector<std::string>& extensions = {"wav"}) {
        EditData edit{};
        edit.cacheAtStartup = cacheAtStartup;
        for (size_t i = 0; i < extensions.size(); ++i) CopyExtensionSlot(edit.extensions[i], extensions[i].c_str());
        edit.extensionCount = int32_t(extensions.size());
        block_ = host_.NewRunObject(sizeof(RunData));
        ASSERT_EQ(CreateRunObject(object(), &edit, 0), 0);
        // Adoption comes last because the core reads the record that CreateRunObject has just put
        // into the block. The calls it causes are already among the core's events when a test
        // begins, hence the ClearEvents in many of them.
        core_.Adopt(block_.data(), block_.size());
    }
    ~WaveRunObject() {
        // An empty block means Create was never called, as in the test that uses run objects of
        // its own.
        if (block_.empty()) return;
        DestroyRunObject(object(), 0);
        // The record's address is read from the block after DestroyRunObject, so that call must
        // leave the pointer in place and must not free the record itself.
        std::free(object()->contract.engineer);  // the record is the core's; the test plays the core
    }

    RunData* object() { return reinterpret_cast<RunData*>(block_.data()); }
    // Goes through the function pointer in the record, as a core would, so the stream takes its
    // mode from the object's current caching flag.
    StreamHandle MakeStream(const std::string& path) {
        return StreamHandle(object()->contract.engineer->createStream(object()->contract.engineer, path.c_str()));
    }

    HostStandIn host_;
    CoreStandIn core_;
    std::vector<uint8_t> block_;
};

class WaveObject : public ::testing::Test, protected WaveRunObject {
protected:
    ScratchFolder folder_;
};

TEST_F(WaveObject, CacheAtStartupPicksTheModeOfTheVeryFirstStreams) {
    const std::string path = folder_.Write("a.wav", WaveBytes({}, SampleBytes(64)));
    for (uint8_t cache : {0, 1}) {
        WaveRunObject run;
        run.Create(cache);
        EXPECT_EQ(run.object()->contract.cachingEnabled, cache);
        // Declared after the run object, so the stream is released before the record it was made
        // from is freed.
        StreamHandle stream = run.MakeStream(path);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(WaveStateOf(stream.get()).caching, cache);
        EXPECT_EQ(stream->lengthMs == -1, cache == 0) << "streaming mode knows its length only after open";
    }
}

TEST_F(WaveObject, CachingActionsSetAndClearTheFlag) {
    Create(0);
    EXPECT_EQ(RunAction(kEnableCaching, object()), 0);
    EXPECT_EQ(object()->contract.cachingEnabled, 1);
    // A second call with the same code leaves the flag at 1, so the action sets the mode and does
    // not toggle it.
    EXPECT_EQ(RunAction(kEnableCaching, object()), 0);
    EXPECT_EQ(object()->contract.cachingEnabled, 1);
    EXPECT_EQ(RunAction(kDisableCaching, object()), 0);
    EXPECT_EQ(object()->contract.cachingEnabled, 0);
    EXPECT_EQ(core_.CallStrings(), std::vector<std::string>{"AddEngineerExtension wav"})
        << "nothing but the registration at adoption";
}

// Each stream keeps the mode it was made with: the memory stream plays the
// data as it was, the streaming one what the file holds when it is read.
TEST_F(WaveObject, TogglingCachingLeavesStreamsAlreadyMade) {
    Create(1);
    const std::vector<uint8_t> before = SampleBytes(100, 1);
    const std::vector<uint8_t> after = SampleBytes(100, 2);
    const std::string path = folder_.Write("t.wav", WaveBytes({}, before));

    StreamHandle memory = MakeStream(path);
    RunAction(kDisableCaching, object());
    StreamHandle streaming = MakeStream(path);
    RunAction(kEnableCaching, object());
    ASSERT_NE(memory, nullptr);
    ASSERT_NE(streaming, nullptr);
    EXPECT_EQ(WaveStateOf(memory.get()).caching, 1);
    EXPECT_EQ(WaveStateOf(streaming.get()).caching, 0);

    // The file is rewritten after both streams were made but before either is opened. The memory
    // stream must therefore have its bytes from creation, while the streaming one reads the file
    // at open. Both versions hold 100 bytes and differ only in content.
    ASSERT_FALSE(folder_.Write("t.wav", WaveBytes({}, after)).empty());
    for (StreamRecord* stream : {memory.get(), streaming.get()}) ASSERT_EQ(stream->open(stream), 0);
    EXPECT_EQ(ReadToEnd(memory.get(), 64), before);
    EXPECT_EQ(ReadToEnd(streaming.get(), 64), after);
}

TEST_F(WaveObject, SetEngineerFiletypesReplacesTheRegistrationThroughOneFreshRecord) {
    Create(0);
    core_.ClearEvents();
    EngineerRecord* made = object()->contract.engineer;
    // Each word loses its leading dot on the way to the core: ".it" is registered as "it".
    EXPECT_EQ(RunAction(kSetFiletypes, object(), ".it .xm .mod .s3m"), 0);

    const std::vector<std::string> expected = {"UnregisterEngineer",       "AddEngineerExtension it",
                                               "AddEngineerExtension xm",  "AddEngineerExtension mod",
                                               "AddEngineerExtension s3m", "RegisterEngineer"};
    ASSERT_EQ(core_.CallStrings(), expected);
    auto* fresh = static_cast<EngineerRecord*>(const_cast<void*>(core_.events()[0].record));
    // All six calls must carry the same record. Unregistering therefore already names the new
    // record, not the one made at creation.
    for (const vek::hosting::CoreEvent& call : core_.events()) EXPECT_EQ(call.record, fresh) << call.call;
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, made);
    EXPECT_EQ(object()->contract.engineer, made) << "the record made at creation stays in the run object";
    EXPECT_EQ(std::memcmp(fresh->magic, "VEKE", 4), 0);
    EXPECT_EQ(fresh->owner, object());
    EXPECT_EQ(fresh->core, nullptr) << "the core fills it";
    EXPECT_EQ(fresh->extensionCount, 0);
    EXPECT_EQ(fresh->extensions[0][0], 0) << "the extensions live only with the core";
    EXPECT_EQ(fresh->createStream, &CreateWaveStream);
    std::free(fresh);  // the core's to keep; the test plays the core
}

TEST_F(WaveObject, SetEngineerFiletypesWithoutExtensionsStillReregisters) {
    Create(0);
    // An extension counts only behind a dot, so "wav aiff" names none, and neither does a dot with
    // nothing after it. The engineer is then registered with an empty list.
    const char* texts[] = {"", "wav aiff", "   ", "."};
    for (const char* text : texts) {
        core_.ClearEvents();
        RunAction(kSetFiletypes, object(), text);
        const std::vector<std::string> expected = {"UnregisterEngineer", "RegisterEngineer"};
        EXPECT_EQ(core_.CallStrings(), expected) << '"' << text << '"';
        ASSERT_EQ(core_.events().size(), 2u);
        EXPECT_EQ(core_.events()[0].record, core_.events()[1].record);
        // Both events name one record, so it is freed once, and in each round because each call
        // makes another.
        std::free(const_cast<void*>(core_.events()[0].record));
    }
}

TEST_F(WaveObject, EachSetEngineerFiletypesMakesAnotherRecord) {
    Create(0);
    core_.ClearEvents();
    RunAction(kSetFiletypes, object(), ".wav");
    RunAction(kSetFiletypes, object(), ".wav");
    // Two runs of three calls each, unregister, one extension and register, so events 0 and 3 open
    // the two runs. The first record is still allocated when the second is made, so their
    // addresses cannot coincide.
    ASSERT_EQ(core_.events().size(), 6u);
    EXPECT_NE(core_.events()[0].record, core_.events()[3].record);
    std::free(const_cast<void*>(core_.events()[0].record));
    std::free(const_cast<void*>(core_.events()[3].record));
}

// Before the core has found the object there is no one to register with.
TEST(WaveOptions, SetEngineerFiletypesBeforeTheCoreFoundTheObjectDoesNothing) {
    HostStandIn host;
    std::vector<uint8_t> block = host.NewRunObject(sizeof(RunData));
    auto* object = reinterpret_cast<RunData*>(block.data());
    // A copy of the whole block is compared afterwards, so a write to any byte of the object would
    // show, not just one to the core field.
    const std::vector<uint8_t> untouched = block;
    EXPECT_EQ(RunAction(kSetFiletypes, object, ".it .xm"), 0);
    EXPECT_EQ(block, untouched);
}

// Nor in a block that the host hands out again as the last frame left it,
// where the core that found that frame's object is still named: the new
// object reaches no core until its own core finds it.
TEST(WaveOptions, AReusedBlockCarriesNoCoreIntoTheNewObject) {
    WaveRunObject lastFrame;
    lastFrame.Create(0);
    ASSERT_EQ(lastFrame.object()->contract.core, &lastFrame.core_);
    lastFrame.core_.ClearEvents();

    HostStandIn host;
    // The new block starts with the bytes of the last frame's object, its core pointer included.
    // CreateRunObject has to clear that pointer, or the action below would call a core that never
    // found this object.
    std::vector<uint8_t> block = host.NewRunObject(sizeof(RunData), lastFrame.block_);
    auto* object = reinterpret_cast<RunData*>(block.data());
    EditData edit{};
    ASSERT_EQ(CreateRunObject(object, &edit, 0), 0);
    EXPECT_EQ(object->contract.core, nullptr);
    EXPECT_EQ(RunAction(kSetFiletypes, object, ".it .xm"), 0);
    EXPECT_TRUE(lastFrame.core_.events().empty()) << "the last frame's core was called";
    DestroyRunObject(object, 0);
    // This record was made for the new object. The one from the last frame is freed by lastFrame's
    // destructor, so the two objects must not share a record.
    std::free(object->contract.engineer);
}

// Unlike the text given to the action, stored entries are not parsed: the leading dot, the inner
// blank and all twelve letters arrive unchanged.
TEST_F(WaveObject, StoredEntriesReachTheCoreAsTheyStand) {
    Create(0, {".wav", "w v", "abcdefghijkl"});
    const std::vector<std::string> expected = {"AddEngineerExtension .wav", "AddEngineerExtension w v",
                                               "AddEngineerExtension abcdefghijkl"};
    EXPECT_EQ(core_.CallStrings(), expected);
}

TEST(WaveOptions, TheDefaultListNamesTheOneTypeTheEngineerPlays) {
    std::vector<std::string> extensions;
    // The default list goes through the same kind of walk as any list, so a stray separator that
    // yields an empty entry would show up here as well as a second type.
    ForEachExtension(wave::kDefaultExtensionList, [&](const char* e) { extensions.push_back(e); });
    EXPECT_EQ(extensions, std::vector<std::string>{"wav"});
}

}  // namespace
}  // namespace vek::testing
