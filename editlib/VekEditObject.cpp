/*
 * Implements the edit object that hosts reach through getVekEdit and give back through
 * freeVekEdit. The two dialog calls run modally, so they return only after the dialog has ended or
 * failed to open.
 */
#include "editlib/VekEditObject.h"

#include "editlib/Dialogs.h"
#include "platform/Heap.h"

namespace vek::editlib {

int32_t VekEditObject::GetRevision() { return 1; }

int32_t VekEditObject::ShowPluginsDialog(void* parent) { return RunPluginsDialog(parent); }

void VekEditObject::SetLibraryHandle(void* handle) { libraryHandle = handle; }

void* VekEditObject::GetLibraryHandle() { return libraryHandle; }

int32_t VekEditObject::IsReady() { return 1; }

int32_t VekEditObject::EditFileTypes(void* parent, int32_t flags, int32_t count, int32_t capacity, char** entries) {
    if (flags != 0) return 0;
    // The view borrows the caller's entries, so an accepted edit goes straight into that array.
    FileTypeListView view{count, capacity, entries};
    // Cancel and a dialog that can't be made leave the view as it came.
    RunFileTypeDialog(parent, &view);
    // After a cancel or a failed dialog this is the count passed in, so callers can't tell either
    // from an unchanged list.
    return view.count;
}

int32_t VekEditObject::ReservedOperation(int32_t, int32_t, int32_t, int32_t) { return -1; }

}  // namespace vek::editlib

extern "C" {

VEK_EXPORT CVekEditDll* VEK_STDCALL getVekEdit() { return vek::heap::New<vek::editlib::VekEditObject>(); }

VEK_EXPORT void VEK_STDCALL freeVekEdit(CVekEditDll* object) {
    vek::heap::Delete(static_cast<vek::editlib::VekEditObject*>(object));
}

}  // extern "C"
