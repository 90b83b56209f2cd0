/*
 * Loads engineer libraries and plays the host towards them, calling their exports and answering
 * their calls back. LoadEngineers must come first, then StartApp, then for a frame CreateObjects,
 * any RunAction or Evaluate, and DestroyObjects, with EndApp last. One index names an engineer in
 * both engineers_ and descriptions_, and scenes use the same index. Calls back arrive in static
 * routines, which find their host through the object's run header or the application handle. The
 * parameters of the running call sit in shared members, so one call must finish before the next
 * begins.
 */
#include "tools/vekhost/SceneHost.h"

#include <algorithm>
#include <cstring>

#include "framework/CoreContract.h"
#include "framework/ObjectHeader.h"
#include "platform/Platform.h"
#include "testing/EngineerLibrary.h"

namespace vekhost {

namespace {

using ActionHandler = int16_t(VEK_STDCALL*)(void* object, vek::HostValue param1, vek::HostValue param2);
using ExpressionHandler = int32_t(VEK_STDCALL*)(void* object, int32_t cookie);

// These two kinds are what an action passes when it asks for a parameter; expressions ask for text
// with 1 instead, as NextParameter shows.
constexpr int32_t kKindText = -1;
constexpr int32_t kKindInteger = 0;
constexpr int16_t kLargestRunData = 0x7FFF;
// Hosts alive now; the routines that get only an application handle check it against these.
std::vector<SceneHost*> g_liveHosts;

// The extension-list rule: each extension follows a dot and ends at the next
// dot, cut at its first blank.
int FillExtensionSlots(const std::string& list, EditData& edit) {
    // Clearing all slots first keeps entries of an earlier, longer list from surviving. ".wav
    // .mp3" has dots at 0 and 5: the first piece is "wav " and is cut to "wav", the second is
    // "mp3", and the count is 2. Anything before the first dot is ignored, so "wav.mp3" yields
    // just "mp3". Entries beyond the last slot are dropped.
    std::memset(edit.extensions, 0, sizeof edit.extensions);
    int count = 0;
    size_t at = list.find('.');
    while (at != std::string::npos && at + 1 < list.size() && count < vek::kExtensionSlots) {
        const size_t next = list.find('.', at + 1);
        std::string extension = list.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        extension = extension.substr(0, extension.find(' '));
        std::strncpy(edit.extensions[count], extension.c_str(), vek::kExtensionMaxChars);
        ++count;
        at = next;
    }
    return count;
}

}  // namespace

// Held by pointer in engineers_, so its address, and with it the address of objectData that a run
// object was given, stays put while more engineers are added.
struct SceneHost::Engineer {
    std::string file;
    std::unique_ptr<vek::testing::EngineerLibrary> library;
    PluginInfo info;
    RunObjectInfos infos;
    size_t runDataSize = 0;
    EditData stored;
    EditData objectData;          // what the current run object was made from; lives as long as it
    std::vector<uint8_t> object;  // the current frame's run data; empty between frames
};

// The tables handed to engineers point back into this host, and the application handle is the
// host's own address. The host must therefore stay where it is for as long as a library may call
// back.
SceneHost::SceneHost() {
    run_.owner = this;
    services_.owner = this;
    run_.header.application = application();
    run_.header.FetchActionParameter = FetchActionParameter;
    run_.header.FetchFirstExpressionParameter = FetchFirstExpressionParameter;
    run_.header.FetchNextExpressionParameter = FetchNextExpressionParameter;
    run_.header.services = &services_.services;
    services_.services.GetAppExtensionData = GetAppExtensionData;
    services_.services.SetAppExtensionData = SetAppExtensionData;
    services_.services.InsertProperties = InsertProperties;
    g_liveHosts.push_back(this);
}

SceneHost::~SceneHost() {
    // Objects and the application end before their libraries are unloaded.
    for (auto& engineer : engineers_) {
        if (!engineer->object.empty())
            engineer->library->exports().DestroyRunObject(engineer->object.data(), 0);
        engineer->object.clear();
    }
    EndApp();
    engineers_.clear();
    // The host stays listed until now because engineers may still ask for their application data
    // during EndApp, and HostOfApplication answers null for a host that is not in the list.
    g_liveHosts.erase(std::remove(g_liveHosts.begin(), g_liveHosts.end(), this), g_liveHosts.end());
}

// The header is the first member of HeaderBlock, so its address is also the block's, and the owner
// can be read from there. This holds as long as header stays first and CreateObjects has put
// run_.header into the object.
SceneHost* SceneHost::HostOfObject(RunData* object) {
    RunHeader* header = reinterpret_cast<ObjectHeader*>(object)->runHeader;
    return reinterpret_cast<HeaderBlock*>(header)->owner;
}

// The handle is compared with the live hosts before anything is read through it, so a handle of a
// host that has ended gives null.
SceneHost* SceneHost::HostOfApplication(void* application) {
    auto it = std::find(g_liveHosts.begin(), g_liveHosts.end(), static_cast<SceneHost*>(application));
    return it == g_liveHosts.end() ? nullptr : *it;
}

// --- Loading

bool SceneHost::AddLibrary(const std::string& folder, const std::string& file) {
    auto engineer = std::make_unique<Engineer>();
    engineer->file = file;
    engineer->library = std::make_unique<vek::testing::EngineerLibrary>(folder + file);
    const vek::testing::EngineerLibrary& library = *engineer->library;
    if (!library.loaded()) {
        skipped_.push_back(file + ": not a loadable library");
        return false;
    }
    if (!library.complete()) {
        skipped_.push_back(file + ": not an engineer (the host's exports are missing)");
        return false;
    }
    const vek::testing::EngineerExports& x = library.exports();
    std::memset(&engineer->info, 0, sizeof engineer->info);
    x.VekGrabInfos(&engineer->info.identifier, engineer->info.name, engineer->info.author, engineer->info.copyright,
                   engineer->info.description, engineer->info.url, &engineer->info.version, &engineer->info.type);
    // Ends a name that fills its whole field, since it is read as a C string below.
    engineer->info.name[sizeof engineer->info.name - 1] = '\0';
    for (int32_t code : {0, 2, 6, 7}) x.GetInfos(code);  // asked as the host asks; the answers are the host's
    std::memset(&engineer->infos, 0, sizeof engineer->infos);
    x.GetRunObjectInfos(0, &engineer->infos);
    const int16_t size = x.GetRunObjectDataSize(0, 0);
    // The run data must have room for the object header at its start and the core contract at its
    // end, which CreateObjects and RecordOf rely on. The edit data size must match exactly because
    // the engineer is handed this host's EditData.
    if (size < int16_t(sizeof(ObjectHeader) + sizeof(CoreContract)) || size > kLargestRunData ||
        engineer->infos.editDataSize != int16_t(sizeof(EditData)) || engineer->infos.actionRoutines == nullptr) {
        skipped_.push_back(file + ": its run object or object data is not an engineer's");
        return false;
    }
    engineer->runDataSize = size_t(size);

    EngineerDescription description;
    description.name = engineer->info.name[0] != '\0' ? engineer->info.name : file;
    description.file = file;
    description.identifier = engineer->infos.identifier;
    // Codes run from 0 without gaps and double as positions in the handler tables, which is how
    // RunAction and Evaluate use them.
    for (int16_t code = 0; code < engineer->infos.actionCount; ++code)
        description.actions.push_back(DescribeAce(description.identifier, false, code,
                                                  static_cast<const uint16_t*>(x.GetActionInfos(0, code))));
    for (int16_t code = 0; code < engineer->infos.expressionCount; ++code)
        description.expressions.push_back(DescribeAce(description.identifier, true, code,
                                                      static_cast<const uint16_t*>(x.GetExpressionInfos(0, code))));

    const StoredDefaults defaults = DefaultStoredData(description.identifier);
    std::memset(&engineer->stored, 0, sizeof engineer->stored);
    engineer->stored.extensionCount = FillExtensionSlots(defaults.filetypes, engineer->stored);
    engineer->stored.cacheAtStartup = defaults.cacheAtStartup ? 1 : 0;

    // Both lists grow together and after the last check, so a skipped library leaves no entry in
    // either and the indexes keep matching.
    descriptions_.push_back(description);
    engineers_.push_back(std::move(engineer));
    return true;
}

bool SceneHost::LoadEngineers(const std::string& folder, std::string& error) {
    std::vector<std::string> files = vek::platform::FindFiles(folder, "Vek*.mfx");
    // Sorting makes the indexes independent of the order in which the folder lists its files. A
    // skipped library is no failure while another one loads; if none does, the reasons are joined
    // to the error.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) AddLibrary(folder, file);
    if (!engineers_.empty()) return true;
    error = "no engineer library (Vek*.mfx) in " + (folder.empty() ? std::string(".") : folder);
    for (const std::string& why : skipped_) error += "; " + why;
    return false;
}

// Changes what the next run object is made from; an object that exists now keeps its own copy. A
// setting the line did not mention keeps its former value, and an index out of range throws.
void SceneHost::StoreObjectData(const ObjectSetup& setup) {
    Engineer& engineer = *engineers_.at(setup.engineer);
    if (setup.hasFiletypes) engineer.stored.extensionCount = FillExtensionSlots(setup.filetypes, engineer.stored);
    if (setup.hasCache) engineer.stored.cacheAtStartup = setup.cacheAtStartup ? 1 : 0;
}

// --- The life cycle

void SceneHost::StartApp() {
    for (auto& engineer : engineers_) engineer->library->exports().StartApp(&services_.services, application());
    appStarted_ = true;
}

void SceneHost::EndApp() {
    // The destructor calls this too, so the flag makes a second call, or one without StartApp, do
    // nothing.
    if (!appStarted_) return;
    for (auto& engineer : engineers_) engineer->library->exports().EndApp(&services_.services, application());
    appStarted_ = false;
}

void SceneHost::CreateObjects(MixingCore& core) {
    for (auto& engineer : engineers_) {
        if (!engineer->object.empty()) continue;
        // The run data starts as zeros with just the header filled in. The header has to be there
        // before CreateRunObject, because the parameter routines find the host through it. The
        // buffer must not be resized while the object lives, as its address is the object's
        // identity for the engineer and the core.
        engineer->object.assign(engineer->runDataSize, 0);
        ObjectHeader header{};
        header.runHeader = &run_.header;
        std::memcpy(engineer->object.data(), &header, sizeof header);
        engineer->objectData = engineer->stored;  // the engineer may not change what the host keeps
        const vek::testing::EngineerExports& x = engineer->library->exports();
        x.CreateRunObject(engineer->object.data(), &engineer->objectData, 0);
        x.HandleRunObject(engineer->object.data());
    }
    // The core finds the objects once they all exist, in the order they were made.
    for (auto& engineer : engineers_) core.Adopt(engineer->object.data(), engineer->object.size());
}

void SceneHost::DestroyObjects(MixingCore& core) {
    for (auto& engineer : engineers_) {
        if (engineer->object.empty()) continue;
        // The engineer ends its object first, while its record still exists; then the core lets go
        // of the records, which it finds by the object's address; and then the memory goes.
        engineer->library->exports().DestroyRunObject(engineer->object.data(), 0);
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

std::string SceneHost::NameOfRecord(const EngineerRecord* record) const {
    if (record == nullptr) return {};
    // An empty buffer is passed over before the comparison, since its data pointer may be null and
    // would match a record without an owner.
    for (size_t i = 0; i < engineers_.size(); ++i)
        if (!engineers_[i]->object.empty() && static_cast<const void*>(record->owner) == engineers_[i]->object.data())
            return descriptions_[i].name;
    return {};
}

// --- Calls and their parameters

void SceneHost::ServeParameters(const std::vector<SceneValue>& params) {
    values_.clear();
    types_.clear();
    texts_.clear();
    nextValue_ = 0;
    for (const SceneValue& value : params) {
        types_.push_back(value.type);
        if (value.type == kTypeInteger) {
            values_.push_back(value.integer);
        } else {
            // The value is a pointer into the stored text. A deque leaves its elements in place
            // when one is added at the end, whereas a growing vector would move the strings and
            // break pointers already handed out. The texts last until the next ServeParameters, so
            // for the length of the call.
            texts_.push_back(value.text);
            values_.push_back(vek::HostValueOfText(texts_.back().c_str()));
        }
    }
}

vek::HostValue SceneHost::NextParameter(int32_t kindAsked, bool expression) {
    // Asking too often leaves a note and yields 0, and the position stays. A wrong kind is noted
    // as well, but the declared value is still served and the position moves on. Notes count from
    // 1, so the first parameter is "parameter 1".
    if (nextValue_ >= values_.size()) {
        notes_.push_back(running_ + " asked for a parameter beyond the " + std::to_string(values_.size()) +
                         " it declares");
        return 0;
    }
    const bool text = types_[nextValue_] != kTypeInteger;
    const bool askedText = expression ? kindAsked == 1 : kindAsked == kKindText;
    const bool askedInteger = !expression && kindAsked == kKindInteger;
    if ((text && !askedText) || (!text && !askedInteger))
        notes_.push_back(running_ + " asked for parameter " + std::to_string(nextValue_ + 1) + " as kind " +
                         std::to_string(kindAsked) + ", but it is declared as " + TypeName(types_[nextValue_]));
    return values_[nextValue_++];
}

void SceneHost::RunAction(size_t index, const AceEntry& ace, const std::vector<SceneValue>& params) {
    Engineer& engineer = *engineers_.at(index);
    // The code is checked against the count the library gave because it indexes the handler table
    // directly.
    if (engineer.object.empty() || ace.expression || ace.code >= engineer.infos.actionCount) return;
    ServeParameters(params);
    running_ = descriptions_[index].name + " \"" + ace.Title() + "\"";
    auto handler = static_cast<ActionHandler*>(engineer.infos.actionRoutines)[ace.code];
    // The first two parameters are passed directly, with 0 for one that is absent. That does not
    // move nextValue_, so a handler that fetches instead still begins with the first. With
    // parameters 5, 6 and 7 it receives 5 and 6, and three fetches give 5, 6, 7.
    const vek::HostValue first = values_.size() > 0 ? values_[0] : 0;
    const vek::HostValue second = values_.size() > 1 ? values_[1] : 0;
    if (handler != nullptr) handler(engineer.object.data(), first, second);
    // Clears the parameters so that a fetch made outside a call is noted instead of being served
    // old values.
    ServeParameters({});
}

int32_t SceneHost::Evaluate(size_t index, const AceEntry& ace, const std::vector<SceneValue>& params) {
    Engineer& engineer = *engineers_.at(index);
    if (engineer.object.empty() || !ace.expression || ace.code >= engineer.infos.expressionCount) return 0;
    ServeParameters(params);
    running_ = descriptions_[index].name + " \"" + ace.Title() + "\"";
    auto handler = static_cast<ExpressionHandler*>(engineer.infos.expressionRoutines)[ace.code];
    // The cookie identifies the evaluation to the parameter routines; any value serves.
    const int32_t result = handler != nullptr ? handler(engineer.object.data(), ace.code) : 0;
    ServeParameters({});
    return result;
}

vek::HostValue VEK_STDCALL SceneHost::FetchActionParameter(RunData* object, int32_t kind, int32_t) {
    return HostOfObject(object)->NextParameter(kind, false);
}

vek::HostValue VEK_STDCALL SceneHost::FetchFirstExpressionParameter(RunData* object, int32_t type, int32_t) {
    SceneHost* host = HostOfObject(object);
    // Starts over at the first parameter, whatever was fetched before; the next-routine then
    // continues from there.
    host->nextValue_ = 0;
    return host->NextParameter(type, true);
}

vek::HostValue VEK_STDCALL SceneHost::FetchNextExpressionParameter(RunData* object, int32_t type, int32_t) {
    return HostOfObject(object)->NextParameter(type, true);
}

void* VEK_STDCALL SceneHost::GetAppExtensionData(void* application, void* module) {
    SceneHost* host = HostOfApplication(application);
    if (host == nullptr) return nullptr;
    // Looks up without inserting, so asking for a module that has stored nothing gives null and
    // leaves the map unchanged.
    auto it = host->appData_.find(module);
    return it == host->appData_.end() ? nullptr : it->second;
}

void VEK_STDCALL SceneHost::SetAppExtensionData(void* application, void* module, void* data) {
    if (SceneHost* host = HostOfApplication(application)) host->appData_[module] = data;
}

// Takes the call and does nothing, so that the services table has a routine in this position.
void VEK_STDCALL SceneHost::InsertProperties(EditData*, int32_t, const PropertyEntry*, int32_t, int32_t) {}

}  // namespace vekhost
