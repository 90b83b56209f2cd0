/*
 * Loads a library when constructed, looks its exports up by name into one table of typed pointers,
 * and frees it when destroyed. After a failed load the table stays null and complete() stays
 * false.
 */
#include "hosting/EngineerLibrary.h"

#include "platform/Platform.h"

namespace vek::hosting {

namespace {
template <typename Fn>
bool Resolve(void* handle, const char* name, Fn& out) {
    out = reinterpret_cast<Fn>(platform::FindExport(handle, name));
    return out != nullptr;
}
}  // namespace

EngineerLibrary::EngineerLibrary(const std::string& path) : handle_(platform::LoadLibraryFile(path.c_str())) {
    if (handle_ == nullptr) return;
    bool all = true;
    // The &= evaluates its right side even when all is already false, so a missing GetInfos still
    // leaves the later pointers resolved.
    all &= Resolve(handle_, "GetInfos", exports_.GetInfos);
    all &= Resolve(handle_, "GetRunObjectInfos", exports_.GetRunObjectInfos);
    all &= Resolve(handle_, "GetRunObjectDataSize", exports_.GetRunObjectDataSize);
    all &= Resolve(handle_, "CreateRunObject", exports_.CreateRunObject);
    all &= Resolve(handle_, "DestroyRunObject", exports_.DestroyRunObject);
    all &= Resolve(handle_, "HandleRunObject", exports_.HandleRunObject);
    all &= Resolve(handle_, "StartApp", exports_.StartApp);
    all &= Resolve(handle_, "EndApp", exports_.EndApp);
    all &= Resolve(handle_, "GetDebugTree", exports_.GetDebugTree);
    all &= Resolve(handle_, "GetActionInfos", exports_.GetActionInfos);
    all &= Resolve(handle_, "GetExpressionInfos", exports_.GetExpressionInfos);
    all &= Resolve(handle_, "VekGrabInfos", exports_.VekGrabInfos);
    complete_ = all;
}

// Pointers taken from exports() or Find() lead into the library and must not be used after this.
EngineerLibrary::~EngineerLibrary() { platform::FreeLibraryFile(handle_); }

void* EngineerLibrary::Find(const char* name) const { return platform::FindExport(handle_, name); }

}  // namespace vek::hosting
