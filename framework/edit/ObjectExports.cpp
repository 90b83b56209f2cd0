// The object as the host's editor handles it: its stored data, its picture's
// rectangle, its texts, its one property and the editor library it needs.
#include "engineer/ExtensionList.h"
#include "framework/EditData.h"
#include "framework/EngineerDeclaration.h"
#include "framework/HostServices.h"
#include "framework/Module.h"
#include "framework/edit/EditExports.h"
#include "framework/edit/EditTimeDeclaration.h"
#include "framework/edit/EditorLibrary.h"
#include "framework/edit/PropertyEntry.h"
#include "kit/Text.h"

namespace vek {

namespace {

constexpr uint32_t kCacheAtStartupProperty = 0x80001;
constexpr int32_t kObjectSize = 32;

// The closing empty entry ends the table. The array has static storage, so the pointer given to
// the host stays good while this library is loaded.
const PropertyEntry kProperties[] = {
    {kCacheAtStartupProperty, "Enable Cache at Startup", "Enables memory-caching of sounds at startup", 10, 1, 0},
    {},
};

void* OwnerWindow(const HostServices* services) { return services == nullptr ? nullptr : services->window; }

// Overwrites the slots from the declared default text and takes the count from the same call, so
// that the two agree. Caching starts switched off.
void FillNewObject(EditData& edit) {
    edit.extensionCount = FillExtensionSlots(EditTime().defaultExtensions, edit.extensions);
    edit.cacheAtStartup = 0;
}

}  // namespace

}  // namespace vek

using namespace vek;

extern "C" {

VEK_EXPORT int32_t VEK_STDCALL Initialize(HostServices* services, int32_t) {
    // Passes on Load's answer: 0 with an editor object held, 1 without. With null services the
    // error message has no owner window.
    return ModuleEditorLibrary().Load(OwnerWindow(services));
}

VEK_EXPORT int32_t VEK_STDCALL Free(int32_t) {
    ModuleEditorLibrary().Release();
    return 0;
}

VEK_EXPORT int32_t VEK_STDCALL CreateObject(HostServices*, int32_t, EditData* edit) {
    // A null block is skipped and still answers 0; the run-time-only build's CreateObject answers
    // -1 instead.
    if (edit != nullptr) FillNewObject(*edit);
    return 0;
}

VEK_EXPORT int32_t VEK_STDCALL EditObject(HostServices* services, int32_t, int32_t, EditData* edit) {
    // The dialog needs the editor object, which is held only between a successful Initialize and
    // Free. Outside that span the data stays unchanged, and the answer is 1 all the same.
    if (edit != nullptr) EditExtensions(ModuleEditorLibrary().Editor(), OwnerWindow(services), *edit);
    return 1;
}

// left, top, right, bottom: the object is a 32 x 32 picture at its place.
VEK_EXPORT void VEK_STDCALL GetObjectRect(HostServices*, int32_t* rect, int32_t, int32_t) {
    if (rect == nullptr) return;
    // Only the right and bottom edges are written, from the left and top the host has filled in:
    // 100, 50 gives 132, 82. Adding as unsigned makes a left edge near the int32_t maximum wrap
    // round instead of overflowing a signed value, which would be undefined.
    rect[2] = int32_t(uint32_t(rect[0]) + kObjectSize);
    rect[3] = int32_t(uint32_t(rect[1]) + kObjectSize);
}

VEK_EXPORT int32_t VEK_STDCALL IsTransparent(HostServices*, int32_t, int32_t, int32_t, int32_t) { return 0; }

VEK_EXPORT void VEK_STDCALL GetObjInfos(HostServices*, int32_t, char* name, char* author, char* copyright,
                                        char* comment, char* url) {
    // The call brings no buffer lengths, so the host's buffers must have room for the whole texts.
    CopyWholeText(name, EditTime().objectName);
    CopyWholeText(author, kPluginAuthor);
    CopyWholeText(copyright, kPluginCopyright);
    CopyWholeText(comment, kEngineerDeclaration.plugin.description);
    CopyWholeText(url, kPluginUrl);
}

VEK_EXPORT const char* VEK_STDCALL GetHelpFileName() { return EditTime().helpFileName; }

VEK_EXPORT const char* const* VEK_STDCALL GetDependencies() { return EditTime().dependencies; }

VEK_EXPORT int32_t VEK_STDCALL GetProperties(HostServices* services, EditData* edit, int32_t) {
    if (services != nullptr && services->InsertProperties != nullptr)
        services->InsertProperties(edit, 1, kProperties, 1, 1);
    return 1;
}

VEK_EXPORT int32_t VEK_STDCALL GetPropCheck(HostServices*, EditData* edit, uint32_t property) {
    // An unknown property reads as unchecked, and SetPropCheck ignores it likewise.
    if (edit == nullptr || property != kCacheAtStartupProperty) return 0;
    return edit->cacheAtStartup != 0 ? 1 : 0;
}

VEK_EXPORT void VEK_STDCALL SetPropCheck(HostServices*, EditData* edit, uint32_t property, int32_t value) {
    if (edit == nullptr || property != kCacheAtStartupProperty) return;
    // Stored as 0 or 1 whatever the host passes: 5 becomes 1.
    edit->cacheAtStartup = value != 0 ? 1 : 0;
}

VEK_EXPORT int32_t VEK_STDCALL IsPropEnabled(HostServices*, int32_t, int32_t) { return 1; }

}  // extern "C"
