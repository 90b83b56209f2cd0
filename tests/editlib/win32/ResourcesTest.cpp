// The resources of the built libraries, read back as Windows reads them: the
// editor library's icon, bitmaps, dialog templates and version, its exports
// by ordinal, and the Advanced Sound engineer's strings and pictures.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Driver.h"

namespace {

using vek::wintest::FolderFromEnvironment;

std::string EditorLibraryPath() { return FolderFromEnvironment("VEK_DIST_DIR") + "VekEdit.dll"; }
std::string AdvSoundPath() { return FolderFromEnvironment("VEK_EXTENSIONS_DIR") + "VekEng_AdvSound.mfx"; }

// A library opened for its resources only: no code of it runs.
class ResourceFile {
public:
    // A data file handle serves the resource calls but not GetProcAddress, which is why the export
    // test loads the library in the ordinary way.
    explicit ResourceFile(const std::string& path)
        : module_(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~ResourceFile() {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    HMODULE module() const { return module_; }

    // The raw bytes of a resource, empty when it is missing.
    std::vector<unsigned char> Bytes(LPCSTR type, int id) const {
        HRSRC found = FindResourceA(module_, MAKEINTRESOURCEA(id), type);
        if (found == nullptr) return {};
        HGLOBAL loaded = LoadResource(module_, found);
        const auto* data = static_cast<const unsigned char*>(LockResource(loaded));
        // Copies the bytes out. LockResource points into the mapped library, and that memory goes
        // away with FreeLibrary, while the vector may outlive this object.
        return {data, data + SizeofResource(module_, found)};
    }

private:
    HMODULE module_;
};

// A bitmap or icon resource starts directly with this header, without the file header a .bmp has.
// Too few bytes give an all-zero header, so a missing resource fails the size checks instead of
// being read past its end.
BITMAPINFOHEADER HeaderOf(const std::vector<unsigned char>& bytes) {
    BITMAPINFOHEADER header{};
    if (bytes.size() >= sizeof header) std::memcpy(&header, bytes.data(), sizeof header);
    return header;
}

TEST(EditorResources, BitmapsInTheirSizesAndDepths) {
    ResourceFile file(EditorLibraryPath());
    ASSERT_NE(file.module(), nullptr) << EditorLibraryPath();
    struct Expected {
        int id;
        LONG width, height;
        WORD bits;
    };
    for (const Expected& e : {Expected{105, 200, 70, 32}, Expected{1005, 70, 70, 32}, Expected{104, 88, 31, 8}}) {
        // Each picture is checked twice: the header as stored, then the bitmap Windows makes of
        // it.
        const BITMAPINFOHEADER header = HeaderOf(file.Bytes(RT_BITMAP, e.id));
        EXPECT_EQ(header.biWidth, e.width) << e.id;
        EXPECT_EQ(header.biHeight, e.height) << e.id;
        EXPECT_EQ(header.biBitCount, e.bits) << e.id;
        // LR_CREATEDIBSECTION keeps the stored depth; otherwise the bitmap would be converted to
        // suit the display, and the 8-bit picture could come back with another depth.
        HANDLE image = LoadImageA(file.module(), MAKEINTRESOURCEA(e.id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
        ASSERT_NE(image, nullptr) << e.id;
        DIBSECTION section{};
        // GetObjectA fills a whole DIBSECTION only for a DIB section. For other bitmaps it returns
        // the smaller size of BITMAP, so the returned size proves the kind.
        ASSERT_EQ(GetObjectA(image, sizeof section, &section), int(sizeof section)) << e.id;
        EXPECT_EQ(section.dsBm.bmWidth, e.width) << e.id;
        EXPECT_EQ(section.dsBm.bmHeight, e.height) << e.id;
        EXPECT_EQ(section.dsBm.bmBitsPixel, e.bits) << e.id;
        DeleteObject(image);
    }
}

// The emblem is black on transparent: its alpha holds clear and solid pixels.
TEST(EditorResources, EmblemCarriesAlpha) {
    ResourceFile file(EditorLibraryPath());
    const std::vector<unsigned char> bytes = file.Bytes(RT_BITMAP, 1005);
    const BITMAPINFOHEADER header = HeaderOf(bytes);
    // Must hold before the walk below, which takes four bytes per pixel. It also stops the test on
    // a missing resource, whose header is all zeros.
    ASSERT_EQ(header.biBitCount, 32);
    std::set<int> alphas;
    bool solidIsBlack = true;
    // The pixels are taken to follow the header at once, with no colour table. Rows of four-byte
    // pixels need no padding, so 70 by 70 pixels are 19600 bytes in one run.
    for (size_t at = header.biSize; at + 4 <= bytes.size(); at += 4) {
        alphas.insert(bytes[at + 3]);
        // Blue, green and red come before alpha. Their bitwise OR is zero only when all three are,
        // and half-transparent pixels are left out of the check.
        if (bytes[at + 3] == 255 && (bytes[at] | bytes[at + 1] | bytes[at + 2]) != 0) solidIsBlack = false;
    }
    EXPECT_TRUE(alphas.count(0));
    EXPECT_TRUE(alphas.count(255));
    EXPECT_TRUE(solidIsBlack);
}

TEST(EditorResources, IconGroupHoldsThreeSizesInTwoDepths) {
    ResourceFile file(EditorLibraryPath());
    const std::vector<unsigned char> group = file.Bytes(RT_GROUP_ICON, 113);
    ASSERT_GE(group.size(), 6u);
    // Stored low byte first: the bytes 06 00 give 6.
    const WORD count = WORD(group[4] | group[5] << 8);
    // A six-byte head and 14 bytes for each picture: six pictures make 6 + 84 = 90 bytes. The
    // exact match also keeps the entry reads below inside the vector.
    ASSERT_EQ(group.size(), 6u + 14u * count);
    std::set<std::pair<int, int>> found;
    for (WORD i = 0; i < count; ++i) {
        const unsigned char* entry = group.data() + 6 + 14 * i;
        // The entry repeats the picture's size and depth and names the RT_ICON resource that holds
        // it. The loop checks that both places agree.
        const int size = entry[0];
        const int bits = entry[6] | entry[7] << 8;
        const int id = entry[12] | entry[13] << 8;
        found.insert({size, bits});
        const BITMAPINFOHEADER picture = HeaderOf(file.Bytes(RT_ICON, id));
        EXPECT_EQ(picture.biWidth, size) << id;
        // An icon's header counts the colour picture and the mask stacked on it, so a 48 pixel
        // icon says 96.
        EXPECT_EQ(picture.biHeight, 2 * size) << id;
        EXPECT_EQ(picture.biBitCount, bits) << id;
    }
    const std::set<std::pair<int, int>> expected = {{48, 4}, {48, 8}, {32, 4}, {32, 8}, {16, 4}, {16, 8}};
    EXPECT_EQ(found, expected);
    for (int size : {16, 32, 48}) {
        // LoadImageA scales a neighbouring picture when a size is absent, so this shows only that
        // the icon loads; the set above proves the sizes.
        HANDLE icon = LoadImageA(file.module(), MAKEINTRESOURCEA(113), IMAGE_ICON, size, size, 0);
        EXPECT_NE(icon, nullptr) << size;
        if (icon != nullptr) DestroyIcon(static_cast<HICON>(icon));
    }
}

TEST(EditorResources, VersionTexts) {
    const std::string path = EditorLibraryPath();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, data.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The pointers VerQueryValueA hands out lead into data, which must stay alive and unchanged
    // while they are used.
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000007u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000007u);
    const std::pair<const char*, const char*> texts[] = {
        {"FileDescription", "VekEdit External Resource"},
        {"ProductName", "Vek Editor Resource"},
        {"InternalName", "VekEdit.dll"},
        {"OriginalFilename", "VekEdit.dll"},
        {"FileVersion", "1.0.0.7"},
        {"ProductVersion", "1.0.0.7"},
    };
    for (const auto& [key, expected] : texts) {
        char* value = nullptr;
        // The block is named by language and code page in hex. 0409 is United States English, the
        // language the resource test further down asks for.
        const std::string query = std::string("\\StringFileInfo\\040904b0\\") + key;
        // Asserted, not expected: on failure value may still be null, and comparing it would say
        // nothing useful.
        ASSERT_TRUE(VerQueryValueA(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &length)) << key;
        EXPECT_STREQ(value, expected) << key;
    }
}

// ---- dialog templates ----------------------------------------------------

enum class Kind {
    // What the expected tables say about a control's looks. StyleFits turns each of these into a
    // window class and style bits, so a new entry needs a case there.
    Bitmap,
    EtchedVertical,
    EtchedHorizontal,
    GroupBox,
    LeftText,
    CentredText,
    EllipsisText,
    PushButton,
    DefaultButton,
    List,
    Edit
};

// An expected control, in dialog units as the template stores them. The id -1 marks controls that
// share the "no particular id" value, so rows are matched by position and not by id.
struct ControlRow {
    int id;
    std::string text;  // "#105": the bitmap resource of that number
    short x, y, cx, cy;
    Kind kind;
};

// A control as read from the template. The class name is already in ClassName's spelling, and a
// text given as a resource number reads "#105", the form the tables use.
struct Control {
    DWORD style;
    short x, y, cx, cy;
    int id;
    std::string className;
    std::string text;
};

// The point size and font stay 0 and empty when the template's style lacks DS_SETFONT.
struct DialogTemplate {
    DWORD style;
    short x, y, cx, cy;
    std::string title;
    WORD pointSize;
    std::string font;
    std::vector<Control> controls;
};

// Reads the extended template the resource compiler writes.
class TemplateReader {
public:
    // Keeps a reference, so the bytes must outlive the reader. The fields have no fixed offsets
    // after the first string: each must be read in turn, even when its value is dropped, or all
    // that follow shift.
    explicit TemplateReader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}

    DialogTemplate Read() {
        DialogTemplate dialog{};
        // EXPECT, since a function that returns a value can't use the ASSERT macros. Reading goes
        // on after a mismatch.
        EXPECT_EQ(Word(), 1);
        EXPECT_EQ(Word(), 0xFFFF) << "an extended template";
        Dword();  // help ID
        Dword();  // extended style
        dialog.style = Dword();
        const WORD count = Word();
        dialog.x = short(Word());
        dialog.y = short(Word());
        dialog.cx = short(Word());
        dialog.cy = short(Word());
        // Menu and class may each be a zero word, a number or a string; NameOrOrdinal steps over
        // whichever is there.
        NameOrOrdinal();  // menu
        NameOrOrdinal();  // class
        dialog.title = Text();
        // The font fields exist only with this style bit. Reading them without it would eat into
        // the first control.
        if (dialog.style & DS_SETFONT) {
            dialog.pointSize = Word();
            Word();    // weight
            at_ += 2;  // italic, character set
            dialog.font = Text();
        }
        // The second condition ends the loop on cut-off data, where the count could promise more
        // controls than there are bytes.
        for (WORD i = 0; i < count && at_ < bytes_.size(); ++i) dialog.controls.push_back(ReadControl());
        return dialog;
    }

private:
    Control ReadControl() {
        // Each control starts on a multiple of four bytes from the template's start, and the texts
        // before it can end anywhere: 53 moves up to 56, while 56 stays.
        at_ = (at_ + 3) & ~size_t(3);
        Control control{};
        Dword();  // help ID
        Dword();  // extended style
        control.style = Dword();
        control.x = short(Word());
        control.y = short(Word());
        control.cx = short(Word());
        control.cy = short(Word());
        // Signed, so that a stored 0xFFFFFFFF equals the -1 of the tables.
        control.id = int(int32_t(Dword()));
        control.className = ClassName(NameOrOrdinal());
        control.text = NameOrOrdinal();
        // Word() moves past the size field first, then the size is added to the new position;
        // C++17 guarantees this order for a compound assignment.
        at_ += Word();  // creation data
        return control;
    }
    // Predefined classes by atom or by name, in one spelling.
    static std::string ClassName(const std::string& name) {
        // Templates may name a predefined class either way, so "#129" and "EDIT" both become
        // "Edit". Other names come back unchanged.
        const std::pair<const char*, const char*> classes[] = {
            {"#128", "Button"}, {"#129", "Edit"}, {"#130", "Static"}, {"#131", "ListBox"}};
        for (const auto& [atom, spelled] : classes)
            if (name == atom || lstrcmpiA(name.c_str(), spelled) == 0) return spelled;
        return name;
    }
    WORD Word() {
        // Past the end it returns 0 and stays put. Cut-off data thus reads as zeros, and loops
        // that wait for a zero still end.
        if (at_ + 2 > bytes_.size()) return 0;
        const WORD value = WORD(bytes_[at_] | bytes_[at_ + 1] << 8);
        at_ += 2;
        return value;
    }
    DWORD Dword() {
        // The low word comes first in the data. Its own statement fixes the order, as the two
        // operands of | may be evaluated in either.
        const DWORD low = Word();
        return low | DWORD(Word()) << 16;
    }
    std::string Text() {
        std::string text;
        // Ends at the terminating zero, which it consumes. Each UTF-16 unit is cut to one char,
        // enough for the plain ASCII texts expected here.
        for (WORD c = Word(); c != 0; c = Word()) text += char(c);
        return text;
    }
    std::string NameOrOrdinal() {
        // A leading 0xFFFF announces a number in place of a string: FF FF 80 00 gives "#128".
        if (at_ + 2 <= bytes_.size() && bytes_[at_] == 0xFF && bytes_[at_ + 1] == 0xFF) {
            at_ += 2;
            return "#" + std::to_string(Word());
        }
        return Text();
    }

    const std::vector<unsigned char>& bytes_;
    size_t at_ = 0;
};

bool StyleFits(const Control& c, Kind kind) {
    // A static control's type is a number in the low bits, not a set of flags, so it is masked out
    // and compared as a whole.
    const DWORD type = c.style & SS_TYPEMASK;
    switch (kind) {
        case Kind::Bitmap: return c.className == "Static" && type == SS_BITMAP;
        case Kind::EtchedVertical: return c.className == "Static" && type == SS_ETCHEDVERT;
        case Kind::EtchedHorizontal: return c.className == "Static" && type == SS_ETCHEDHORZ;
        case Kind::LeftText: return c.className == "Static" && type == SS_LEFT;
        case Kind::CentredText: return c.className == "Static" && type == SS_CENTER;
        // The ellipsis style lies outside the type bits and needs its own test.
        case Kind::EllipsisText: return c.className == "Static" && type == SS_LEFT && (c.style & SS_ENDELLIPSIS);
        // A button's type sits in the low four bits, again a number to be compared whole.
        case Kind::GroupBox: return c.className == "Button" && (c.style & 0xF) == BS_GROUPBOX;
        case Kind::PushButton: return c.className == "Button" && (c.style & 0xF) == BS_PUSHBUTTON;
        case Kind::DefaultButton: return c.className == "Button" && (c.style & 0xF) == BS_DEFPUSHBUTTON;
        case Kind::List: {
            // All of these bits must be set; further ones, such as WS_VISIBLE, may be.
            const DWORD wanted = LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT | WS_TABSTOP;
            return c.className == "ListBox" && (c.style & wanted) == wanted;
        }
        case Kind::Edit: {
            const DWORD wanted = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
            return c.className == "Edit" && (c.style & wanted) == wanted && !(c.style & ES_MULTILINE);
        }
    }
    return false;
}

// One dialog as it should be; centred stands for the DS_CENTER style.
struct ExpectedDialog {
    int id;
    const char* title;
    short cx, cy;
    bool centred;
    std::vector<ControlRow> controls;
};

// Built on the first call and shared afterwards. The controls must stand in the template's own
// order, because the test compares them index by index; that order is also the one the Tab key
// follows.
const std::vector<ExpectedDialog>& ExpectedDialogs() {
    // clang-format off
    static const std::vector<ExpectedDialog> dialogs = {
        {101, "Vek", 292, 262, true,
         {{-1, "#105", 84, 6, 133, 43, Kind::Bitmap},
          {-1, "#1005", 24, 6, 47, 43, Kind::Bitmap},
          {-1, "#1005", 228, 6, 47, 43, Kind::Bitmap},
          {-1, "", 78, 6, 1, 48, Kind::EtchedVertical},
          {-1, "", 222, 6, 1, 48, Kind::EtchedVertical},
          {-1, "", 5, 54, 282, 1, Kind::EtchedHorizontal},
          {-1, "", 5, 216, 282, 1, Kind::EtchedHorizontal},
          {-1, "Information", 6, 60, 282, 150, Kind::GroupBox},
          {1004, "Static", 12, 72, 270, 132, Kind::LeftText},
          {7, "Close", 7, 220, 278, 18, Kind::PushButton},
          {-1, "#104", 6, 241, 59, 19, Kind::Bitmap},
          {-1, "#104", 226, 241, 59, 19, Kind::Bitmap}}},
        {102, "Vek", 292, 251, true,
         {{1, "Close", 235, 230, 50, 14, Kind::DefaultButton},
          {-1, "#105", 84, 6, 133, 43, Kind::Bitmap},
          {-1, "#1005", 24, 6, 47, 43, Kind::Bitmap},
          {-1, "#1005", 228, 6, 47, 43, Kind::Bitmap},
          {-1, "", 78, 6, 1, 48, Kind::EtchedVertical},
          {-1, "", 222, 6, 1, 48, Kind::EtchedVertical},
          {-1, "", 5, 54, 282, 1, Kind::EtchedHorizontal},
          {1016, "", 7, 58, 278, 8, Kind::CentredText},
          {-1, "Installed Plugins", 6, 69, 138, 150, Kind::GroupBox},
          {1002, "", 12, 81, 126, 132, Kind::List},
          {-1, "Information", 150, 69, 138, 150, Kind::GroupBox},
          {-1, "Name:", 156, 81, 19, 8, Kind::LeftText},
          {1006, "", 180, 81, 102, 8, Kind::EllipsisText},
          {-1, "Author:", 156, 93, 23, 8, Kind::LeftText},
          {1010, "", 181, 93, 101, 8, Kind::EllipsisText},
          {1011, "", 156, 105, 129, 8, Kind::EllipsisText},
          {-1, "URL:", 156, 117, 14, 8, Kind::LeftText},
          {1012, "", 174, 117, 108, 8, Kind::EllipsisText},
          {-1, "", 153, 129, 132, 1, Kind::EtchedHorizontal},
          {1003, "", 156, 135, 126, 78, Kind::LeftText},
          {-1, "", 5, 225, 282, 1, Kind::EtchedHorizontal}}},
        {107, "Engineer File Extensions", 175, 76, false,
         {{1, "OK", 118, 55, 50, 14, Kind::DefaultButton},
          {2, "Cancel", 7, 55, 50, 14, Kind::PushButton},
          {-1, "Enter a comma delimted list of the file extensions you wish for this engineer to recognize:", 7, 7,
           161, 28, Kind::LeftText},
          {1019, "", 7, 32, 161, 14, Kind::Edit}}},
    };
    // clang-format on
    return dialogs;
}

TEST(EditorResources, DialogTemplatesControlByControl) {
    ResourceFile file(EditorLibraryPath());
    for (const ExpectedDialog& expected : ExpectedDialogs()) {
        SCOPED_TRACE("dialog " + std::to_string(expected.id));
        const std::vector<unsigned char> bytes = file.Bytes(RT_DIALOG, expected.id);
        ASSERT_FALSE(bytes.empty());
        // The reader is a temporary, but the bytes are a named local and the result owns its
        // strings, so nothing dangles.
        const DialogTemplate dialog = TemplateReader(bytes).Read();
        const DWORD frame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        // Only these bits are required; the template may carry others.
        EXPECT_EQ(dialog.style & frame, frame);
        EXPECT_EQ((dialog.style & DS_CENTER) != 0, expected.centred);
        EXPECT_EQ(dialog.x, 0);
        EXPECT_EQ(dialog.y, 0);
        EXPECT_EQ(dialog.cx, expected.cx);
        EXPECT_EQ(dialog.cy, expected.cy);
        EXPECT_EQ(dialog.title, expected.title);
        EXPECT_EQ(dialog.font, "MS Shell Dlg");
        EXPECT_EQ(dialog.pointSize, 8);
        // Must stop the test on a mismatch, since the loop below indexes both lists by the
        // expected length.
        ASSERT_EQ(dialog.controls.size(), expected.controls.size());
        for (size_t i = 0; i < expected.controls.size(); ++i) {
            const ControlRow& row = expected.controls[i];
            const Control& control = dialog.controls[i];
            SCOPED_TRACE("control " + std::to_string(i) + " '" + row.text + "'");
            EXPECT_EQ(control.id, row.id);
            EXPECT_EQ(control.text, row.text);
            EXPECT_EQ(control.x, row.x);
            EXPECT_EQ(control.y, row.y);
            EXPECT_EQ(control.cx, row.cx);
            EXPECT_EQ(control.cy, row.cy);
            EXPECT_TRUE(StyleFits(control, row.kind)) << control.className << " " << std::hex << control.style;
            EXPECT_TRUE(control.style & WS_VISIBLE);
        }
    }
}

TEST(EditorResources, ResourcesAreEnglishUnitedStates) {
    ResourceFile file(EditorLibraryPath());
    // Works out to 0x0409. The other tests find resources without naming a language and so
    // wouldn't notice a change of it.
    const WORD english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    for (auto [type, id] : {std::pair{RT_DIALOG, 102}, {RT_BITMAP, 105}, {RT_GROUP_ICON, 113}, {RT_VERSION, 1}})
        EXPECT_NE(FindResourceExA(file.module(), type, MAKEINTRESOURCEA(id), english), nullptr) << id;
}

TEST(EditorExports, NamesAndOrdinals) {
    HMODULE library = LoadLibraryA(EditorLibraryPath().c_str());
    ASSERT_NE(library, nullptr);
    const std::pair<int, const char*> exports[] = {{1, "freeVekEdit"}, {2, "getVekEdit"}, {3, "DllMain"}};
    for (const auto& [ordinal, name] : exports) {
        FARPROC byName = GetProcAddress(library, name);
        // Checked on its own because two null addresses would pass the comparison below.
        EXPECT_NE(byName, nullptr) << name;
        // An ordinal is passed as a small number in place of the name pointer. Equal addresses
        // show that the name and the ordinal lead to the same export.
        EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(ordinal)), byName) << name;
    }
    // No export may sit at the next ordinal.
    EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(4)), nullptr);
    FreeLibrary(library);
}

TEST(EngineerResources, StringsAndPictures) {
    ResourceFile file(AdvSoundPath());
    ASSERT_NE(file.module(), nullptr) << AdvSoundPath();
    char text[256] = "";
    // LoadStringA returns the number of characters copied, 0 when the string is missing. The
    // assertion keeps a text left from an earlier call from being compared.
    ASSERT_GT(LoadStringA(file.module(), 1, text, sizeof text), 0);
    EXPECT_STREQ(text, "MF2");
    ASSERT_GT(LoadStringA(file.module(), 2, text, sizeof text), 0);
    EXPECT_STREQ(text, "Vek Engineer - Advanced Sound Engineer");
    const std::vector<unsigned char> first = file.Bytes(RT_BITMAP, 400);
    // Two missing pictures would also compare equal, as empty vectors; the header checks below
    // catch that, with a width of 0 instead of 32.
    EXPECT_EQ(first, file.Bytes(RT_BITMAP, 401)) << "the same picture";
    const BITMAPINFOHEADER header = HeaderOf(first);
    EXPECT_EQ(header.biWidth, 32);
    EXPECT_EQ(header.biHeight, 32);
    EXPECT_EQ(header.biBitCount, 24);
    HANDLE image = LoadImageA(file.module(), MAKEINTRESOURCEA(400), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    ASSERT_NE(image, nullptr);
    DeleteObject(image);
}

}  // namespace
