/*
 * Plays the part of the host application for a set of engineer libraries: it loads and checks
 * them, starts and ends them, creates their run objects and calls their actions and expressions.
 * LoadEngineers comes first, then StoreObjectData, StartApp and CreateObjects; calls work only
 * while the objects exist. An engineer is known everywhere by its index, which is the same in
 * engineers_ and descriptions_. For a call, Begin queues the parameters, the engineer fetches them
 * while its routine runs, and OnFetch notes each fetch that does not match the declaration.
 */
#include "tools/vekhost/scene/SceneHost.h"

#include <algorithm>
#include <cstring>

#include "engineer/ExtensionList.h"
#include "framework/CoreContract.h"
#include "hosting/EngineerLibrary.h"
#include "platform/Platform.h"
#include "tools/vekhost/engineers/PluginTable.h"

namespace vekhost {

namespace {
constexpr int16_t kLargestRunData = 0x7FFF;
}  // namespace

// One loaded library with its object. Each is held by pointer, so the addresses handed to the
// library stay the same when the list grows. An empty object vector is the mark for no run object,
// and the calls below test it.
struct SceneHost::Engineer {
    std::string file;
    std::unique_ptr<vek::hosting::EngineerLibrary> library;
    PluginInfo info;
    RunObjectInfos infos;
    size_t runDataSize = 0;
    EditData stored;
    EditData objectData;          // what the current run object was made from; lives as long as it
    std::vector<uint8_t> object;  // the current frame's run data; empty between frames
};

SceneHost::SceneHost() = default;

SceneHost::~SceneHost() {
    // Objects and the application end before their libraries are unloaded.
    for (auto& engineer : engineers_) {
        // Covers objects that DestroyObjects has not ended. No core is told here, so while a core
        // is still in use, DestroyObjects has to come first.
        if (!engineer->object.empty()) engineer->library->exports().DestroyRunObject(engineer->object.data(), 0);
        engineer->object.clear();
    }
    EndApp();
    engineers_.clear();
}

// --- Loading

bool SceneHost::AddLibrary(const std::string& folder, const std::string& file) {
    auto engineer = std::make_unique<Engineer>();
    engineer->file = file;
    engineer->library = std::make_unique<vek::hosting::EngineerLibrary>(folder + file);
    const vek::hosting::EngineerLibrary& library = *engineer->library;
    if (!library.loaded()) {
        skipped_.push_back(file + ": not a loadable library");
        return false;
    }
    if (!library.complete()) {
        skipped_.push_back(file + ": not an engineer (the host's exports are missing)");
        return false;
    }
    const vek::hosting::EngineerExports& x = library.exports();
    GrabPluginInfo(x.VekGrabInfos, engineer->info);
    for (const vek::HostInfoAnswer& info : vek::kHostInfoAnswers) x.GetInfos(info.code);  // the answers are the host's
    // Zeroed first, so that a field the library does not fill reads as 0 or null in the checks
    // below.
    std::memset(&engineer->infos, 0, sizeof engineer->infos);
    x.GetRunObjectInfos(0, &engineer->infos);
    const int16_t size = x.GetRunObjectDataSize(0, 0);
    // The run data must have room for the header and the contract, because RecordOf later reads
    // the contract out of it. The comparison also refuses a negative size. The object data has to
    // match exactly, as the host passes its own EditData to the library.
    if (size < int16_t(sizeof(ObjectHeader) + sizeof(CoreContract)) || size > kLargestRunData ||
        engineer->infos.editDataSize != int16_t(sizeof(EditData)) || engineer->infos.actionRoutines == nullptr) {
        skipped_.push_back(file + ": its run object or object data is not an engineer's");
        return false;
    }
    engineer->runDataSize = size_t(size);

    EngineerDescription description;
    // A library that gives no name goes by its file name, so that a scene can still refer to it.
    description.name = engineer->info.name[0] != '\0' ? engineer->info.name : file;
    description.file = file;
    description.identifier = engineer->infos.identifier;
    for (int16_t code = 0; code < engineer->infos.actionCount; ++code)
        description.actions.push_back(
            DescribeAce(description.identifier, false, code, static_cast<const uint16_t*>(x.GetActionInfos(0, code))));
    for (int16_t code = 0; code < engineer->infos.expressionCount; ++code)
        description.expressions.push_back(DescribeAce(description.identifier, true, code,
                                                      static_cast<const uint16_t*>(x.GetExpressionInfos(0, code))));

    // These are the settings of an object that no object line mentions: the default extensions for
    // this engineer, and all else zero, so caching at startup is off.
    std::memset(&engineer->stored, 0, sizeof engineer->stored);
    engineer->stored.extensionCount =
        vek::FillExtensionSlots(DefaultExtensionList(description.identifier), engineer->stored.extensions);

    // Both lists grow together and only here, after the last check, which keeps one index valid
    // for both.
    descriptions_.push_back(description);
    engineers_.push_back(std::move(engineer));
    return true;
}

bool SceneHost::LoadEngineers(const std::string& folder, std::string& error) {
    // One engineer is enough for success. Libraries that were skipped stop nothing, and their
    // reasons enter the error only when none could be loaded.
    for (const std::string& file : PluginFiles(folder)) AddLibrary(folder, file);
    if (!engineers_.empty()) return true;
    error =
        std::string("no engineer library (") + kPluginPattern + ") in " + (folder.empty() ? std::string(".") : folder);
    for (const std::string& why : skipped_) error += "; " + why;
    return false;
}

// Changes only what the setup names. CreateObjects copies the stored data, so a change made later
// reaches an object only when it is created anew.
void SceneHost::StoreObjectData(const ObjectSetup& setup) {
    Engineer& engineer = *engineers_.at(setup.engineer);
    if (setup.hasFiletypes)
        engineer.stored.extensionCount = vek::FillExtensionSlots(setup.filetypes.c_str(), engineer.stored.extensions);
    if (setup.hasCache) engineer.stored.cacheAtStartup = setup.cacheAtStartup ? 1 : 0;
}

// --- The life cycle

void SceneHost::StartApp() {
    for (auto& engineer : engineers_) engineer->library->exports().StartApp(services(), application());
    appStarted_ = true;
}

void SceneHost::EndApp() {
    // The flag lets the destructor call this again after an explicit EndApp without ending the
    // engineers twice.
    if (!appStarted_) return;
    for (auto& engineer : engineers_) engineer->library->exports().EndApp(services(), application());
    appStarted_ = false;
}

void SceneHost::CreateObjects(MixingCore& core) {
    for (auto& engineer : engineers_) {
        // An object that already exists is kept with its state, so a second call creates only
        // those that are missing.
        if (!engineer->object.empty()) continue;
        // The library and the core both receive the address of this buffer, so it must not be
        // resized until the object is destroyed.
        engineer->object = NewRunObject(engineer->runDataSize);
        engineer->objectData = engineer->stored;  // the engineer may not change what the host keeps
        const vek::hosting::EngineerExports& x = engineer->library->exports();
        x.CreateRunObject(engineer->object.data(), &engineer->objectData, 0);
        x.HandleRunObject(engineer->object.data());
    }
    // The core finds the objects once they all exist, in the order they were made.
    for (auto& engineer : engineers_) core.Adopt(engineer->object.data(), engineer->object.size());
}

void SceneHost::DestroyObjects(MixingCore& core) {
    for (auto& engineer : engineers_) {
        if (engineer->object.empty()) continue;
        engineer->library->exports().DestroyRunObject(engineer->object.data(), 0);
        // The core knows the object by its address, so the buffer is released only after this
        // call.
        core.ForgetObject(engineer->object.data());
        engineer->object.clear();
        engineer->object.shrink_to_fit();
    }
}

EngineerRecord* SceneHost::RecordOf(size_t index) const {
    const Engineer& engineer = *engineers_.at(index);
    if (engineer.object.empty()) return nullptr;
    return vek::ReadCoreContract(engineer.object.data(), engineer.object.size()).engineer;
}

// Finds the engineer whose run object the record names as its owner, by comparing addresses.
// Engineers without an object are passed over, and kNoRecordOwner is the answer for a null record
// or an unknown owner.
size_t SceneHost::EngineerOfRecord(const EngineerRecord* record) const {
    if (record == nullptr) return kNoRecordOwner;
    for (size_t i = 0; i < engineers_.size(); ++i)
        if (!engineers_[i]->object.empty() && static_cast<const void*>(record->owner) == engineers_[i]->object.data())
            return i;
    return kNoRecordOwner;
}

std::string SceneHost::NameOfRecord(const EngineerRecord* record) const {
    const size_t engineer = EngineerOfRecord(record);
    return engineer == kNoRecordOwner ? std::string() : descriptions_[engineer].name;
}

// --- Calls and their parameters

void SceneHost::Begin(size_t index, const AceEntry& ace, const std::vector<SceneValue>& params) {
    ClearParameters();
    declared_.clear();
    fetched_ = 0;
    for (const SceneValue& value : params) {
        declared_.push_back(value.type);
        if (value.type == kTypeInteger)
            QueueInteger(value.integer);
        else
            QueueText(value.text);
    }
    running_ = descriptions_[index].name + " \"" + ace.Title() + "\"";
}

void SceneHost::OnFetch(const vek::hosting::ParameterFetch& fetch, const vek::hosting::Parameter* served) {
    // Nothing was served, so fetched_ stays as it is. With two declared parameters, a third fetch
    // is noted as beyond the 2 it declares.
    if (served == nullptr) {
        notes_.push_back(running_ + " asked for a parameter beyond the " + std::to_string(declared_.size()) +
                         " it declares");
        return;
    }
    // A mismatch is only noted, and the call goes on. Messages count from 1, so the first fetch,
    // with fetched_ at 0, is parameter 1.
    if (!fetch.Fits(*served))
        notes_.push_back(running_ + " asked for parameter " + std::to_string(fetched_ + 1) + " as kind " +
                         std::to_string(fetch.asked) + ", but it is declared as " + TypeName(declared_[fetched_]));
    ++fetched_;
}

void SceneHost::RunAction(size_t index, const AceEntry& ace, const std::vector<SceneValue>& params) {
    Engineer& engineer = *engineers_.at(index);
    // Without a run object, or with an entry that is no action of this engineer, the call does
    // nothing. The code is checked against the count because it indexes the library's own table.
    if (engineer.object.empty() || ace.expression || ace.code >= engineer.infos.actionCount) return;
    Begin(index, ace, params);
    auto handler = static_cast<vek::hosting::ActionRoutine*>(engineer.infos.actionRoutines)[ace.code];
    // An action receives its first two parameters directly as well; an entry may also be null, and
    // then nothing runs.
    if (handler != nullptr) handler(engineer.object.data(), QueuedValue(0), QueuedValue(1));
    // Clears what the routine did not fetch, so that it cannot be served to a later request.
    ClearParameters();
}

// Works like RunAction, but the routine gets its parameters only by fetching them. The answer is 0
// when nothing could be called, which a caller cannot tell from a real result of 0.
int32_t SceneHost::Evaluate(size_t index, const AceEntry& ace, const std::vector<SceneValue>& params) {
    Engineer& engineer = *engineers_.at(index);
    if (engineer.object.empty() || !ace.expression || ace.code >= engineer.infos.expressionCount) return 0;
    Begin(index, ace, params);
    auto handler = static_cast<vek::hosting::ExpressionRoutine*>(engineer.infos.expressionRoutines)[ace.code];
    // The cookie identifies the evaluation to the parameter routines; any value serves.
    const int32_t result = handler != nullptr ? handler(engineer.object.data(), ace.code) : 0;
    ClearParameters();
    return result;
}

}  // namespace vekhost
