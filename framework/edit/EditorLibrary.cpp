/*
 * Binds the editor library at run time and runs its file-type dialog on an object's stored
 * extensions. Load keeps the editor object only once the library, its getVekEdit export and the
 * object itself have all been obtained, and unloads the library if a later step fails. Release
 * works from the library handle that Load stored inside the editor object.
 */
#include "framework/edit/EditorLibrary.h"

#include <array>

#include "engineer/ExtensionList.h"
#include "framework/EditData.h"
#include "framework/edit/HostGlue.h"

namespace vek {

namespace {

constexpr EditorLibraryOps kPlatformOps = {
    &platform::LoadLibraryFile,
    &platform::FindExport,
    &platform::FreeLibraryFile,
    &ShowEditorError,
};

}  // namespace

const EditorLibraryOps& PlatformEditorLibraryOps() { return kPlatformOps; }

int32_t EditorLibrary::Load(void* owner) {
    // A repeated call loads nothing more; calls aren't counted, so one Release ends the binding.
    if (editor_ != nullptr) return 0;
    const platform::LibraryHandle library = ops_.load(kEditorLibraryFile);
    if (library == nullptr) {
        ops_.showError(owner, kEditorLibraryMissing);
        return 1;
    }
    const auto getVekEdit = reinterpret_cast<GetVekEditFn>(ops_.find(library, "getVekEdit"));
    if (getVekEdit == nullptr) {
        ops_.showError(owner, kEditorClassMissing);
        ops_.unload(library);
        return 1;
    }
    CVekEditDll* editor = getVekEdit();
    if (editor == nullptr) {
        ops_.unload(library);
        return 1;
    }
    editor->SetLibraryHandle(library);
    editor_ = editor;
    return 0;
}

void EditorLibrary::Release() {
    if (editor_ == nullptr) return;
    // Read before freeVekEdit, since the object that holds the handle is gone afterwards.
    const platform::LibraryHandle library = editor_->GetLibraryHandle();
    const auto freeVekEdit = reinterpret_cast<FreeVekEditFn>(ops_.find(library, "freeVekEdit"));
    if (freeVekEdit != nullptr) freeVekEdit(editor_);
    // Last, because freeVekEdit's code lies in this library.
    ops_.unload(library);
    editor_ = nullptr;
}

EditorLibrary& ModuleEditorLibrary() {
    static EditorLibrary library(PlatformEditorLibraryOps());
    return library;
}

void EditExtensions(CVekEditDll* editor, void* owner, EditData& edit) {
    if (editor == nullptr) return;
    // The dialog gets the addresses of the slots themselves, so only the count has to be stored
    // afterwards.
    std::array<char*, kExtensionSlots> slots = SlotAddresses(edit.extensions);
    edit.extensionCount = editor->EditFileTypes(owner, 0, edit.extensionCount, kExtensionSlots, slots.data());
}

}  // namespace vek
