/*
 * Plays the part of host and core for an engineer library: stored edit data becomes a run object,
 * the engineer record in that object makes a stream, and the stream is opened, read block by block
 * and closed. The stage starts the application before it makes its run object and has the core
 * adopt it; its destructor destroys the object before it ends the application.
 */
#include "tests/modules/EngineStage.h"

#include <cstdlib>
#include <cstring>

#include "framework/Ace.h"
#include "framework/CoreContract.h"
#include "framework/EditData.h"
#include "framework/RunData.h"
#include "platform/Platform.h"
#include "testing/BuiltLibraries.h"

namespace moduletest {

namespace {

constexpr int kMostPulls = 100000;  // a stream that never ends stops the pull here

// Takes a stream that is already open and closes it, but leaves its release to the caller.
std::vector<uint8_t> PullOpened(StreamRecord* stream) {
    std::vector<uint8_t> pcm;
    uint8_t block[4096];
    // At most 100000 blocks of 4096 bytes are pulled, 409,600,000 bytes; a stream still running
    // then comes back cut short, with no error.
    for (int pulls = 0; pulls < kMostPulls && !stream->ended; ++pulls) {
        const int32_t got = stream->read(int32_t(sizeof block), block, stream);
        // A read that delivers nothing or fails also ends the pull, even if the stream has not set
        // ended.
        if (got <= 0) break;
        pcm.insert(pcm.end(), block, block + got);
    }
    stream->close(stream);
    return pcm;
}

}  // namespace

std::string LibraryPath(const char* file) { return vek::testing::BuiltEngineerPath(file); }

std::vector<uint8_t> MakeRunObject(vek::hosting::EngineerLibrary& library, vek::testing::HostStandIn& host,
                                   const std::vector<std::string>& extensions, bool cacheAtStartup) {
    EditData edit{};
    edit.cacheAtStartup = cacheAtStartup ? 1 : 0;
    // The slots start zeroed and the last byte is held back from the copy, so an extension too
    // long for its slot is cut and still ends in a zero.
    for (const std::string& extension : extensions)
        std::strncpy(edit.extensions[edit.extensionCount++], extension.c_str(), vek::kExtensionSlotSize - 1);
    std::vector<uint8_t> object = host.NewRunObject(size_t(library.exports().GetRunObjectDataSize(0, 0)));
    library.exports().CreateRunObject(object.data(), &edit, 0);
    return object;
}

EngineerRecord* EngineerOf(std::vector<uint8_t>& object) {
    return vek::ReadCoreContract(object.data(), object.size()).engineer;
}

std::vector<uint8_t> PullToTheEnd(StreamRecord* stream) {
    // A failed open gives an empty result and is not followed by close.
    if (stream->open(stream) != 0) return {};
    return PullOpened(stream);
}

AdvSoundStage::AdvSoundStage(const std::vector<std::string>& extensions, bool cacheAtStartup) {
    // Returning here leaves object_ empty, which is what ready() reports as false.
    if (!library.complete()) return;
    library.exports().StartApp(host.services(), host.application());
    object_ = MakeRunObject(library, host, extensions, cacheAtStartup);
    core.Adopt(object_.data(), object_.size());
    RunObjectInfos infos;
    library.exports().GetRunObjectInfos(0, &infos);
    actions_ = static_cast<void**>(infos.actionRoutines);
    core.ClearEvents();
}

AdvSoundStage::~AdvSoundStage() {
    if (!library.complete()) return;
    if (!object_.empty()) {
        // The record's address is read while the object still exists, and the record is freed only
        // once the object is destroyed.
        EngineerRecord* engineer = EngineerOf(object_);
        library.exports().DestroyRunObject(object_.data(), 0);
        std::free(engineer);  // the core's to free; this test plays the core
    }
    library.exports().EndApp(host.services(), host.application());
}

void AdvSoundStage::Action(int code, const std::vector<std::string>& texts, const std::vector<int32_t>& integers) {
    // The wrapper is called with zeros for its own parameters, so the real ones must be queued
    // before the call.
    for (const std::string& text : texts) host.QueueText(text);
    for (int32_t value : integers) host.QueueInteger(value);
    reinterpret_cast<vek::ActionWrapperFn>(actions_[code])(reinterpret_cast<RunData*>(object_.data()), 0, 0);
}

bool AdvSoundStage::PlayFile(const std::string& path, std::vector<uint8_t>& pcm, StreamRecord& format,
                             int32_t loopsLeft) {
    EngineerRecord* engineer = core.FindEngineer(path.c_str(), nullptr);
    // A path the core gives to another engineer counts as a failure, just like one that no
    // engineer takes.
    if (engineer == nullptr || engineer != EngineerOf(object_)) return false;
    StreamRecord* stream = engineer->createStream(engineer, path.c_str());
    if (stream == nullptr) return false;
    stream->loopsLeft = loopsLeft;
    const bool opened = stream->open(stream) == 0;
    if (opened) {
        pcm = PullOpened(stream);
        // Copied after the pull but before the release, so the caller can read the format once the
        // stream is gone.
        format = *stream;
    }
    // The stream is released even when it did not open; pcm and format are then left as the caller
    // passed them.
    stream->release(stream);
    return opened;
}

}  // namespace moduletest
