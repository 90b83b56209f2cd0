// vekhost's scene reader over any text, against the two engineers as their
// text tables describe them: the input's first byte chooses the scene's
// path, the rest is the scene. A scene is either read whole, and then holds
// only what its rules allow, or refused with "PATH:LINE: why" naming a line
// of the text.
#include <algorithm>
#include <string>
#include <vector>

#include "advsound/AdvSoundTexts.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tools/vekhost/scene/SceneFormat.h"
#include "wave/WaveTexts.h"

namespace {

using vek::fuzz::Bytes;
using vek::fuzz::InputReader;
using vek::fuzz::InputWriter;
using vek::fuzz::Require;
using namespace vekhost;

// An engineer as the host describes it, every entry of its text table.
EngineerDescription Described(const char* name, const char* file, uint32_t identifier, vek::AceTable table) {
    // Both lists start empty. The loop sends each row to one of them by its kind, so an entry's
    // place in its list follows the order of the table's rows, not its code.
    EngineerDescription d{name, file, identifier, {}, {}};
    for (size_t i = 0; i < table.count; ++i) {
        const vek::AceText& row = table.rows[i];
        const bool expression = row.kind == vek::AceKind::Expression;
        (expression ? d.expressions : d.actions).push_back(DescribeAce(identifier, expression, row.code, nullptr));
    }
    return d;
}

// Built on the first call and kept for the whole run, so later inputs don't pay for it again.
// ParseScene and CheckRead both take this list, so an engineer's index means the same to the
// reader and to the checks.
const std::vector<EngineerDescription>& Engineers() {
    static const std::vector<EngineerDescription> engineers = {
        Described("Advanced Sound", "VekEng_AdvSound.mfx", vek::advsound::kIdentifier, vek::advsound::kTable),
        Described("PCM WAVE", "VekEng_Wave.mfx", vek::wave::kIdentifier, vek::wave::kTable),
    };
    return engineers;
}

// Returns a reference into a static array, so the caller may hold it without a copy. The choices
// vary what the reader must cope with: no folder, a relative folder, a drive letter with
// backslashes, an absolute path and one of 251 characters.
const std::string& ScenePath(uint8_t choice) {
    static const std::string paths[] = {
        "demo.scene",
        "scenes/demo.scene",
        "C:\\games\\sounds\\demo.scene",
        "/abs/demo.scene",
        std::string(240, 'd') + "/demo.scene",
    };
    // The modulo lets any byte choose a path: with five of them, 7 gives index 2, the drive-letter
    // path.
    return paths[choice % (sizeof paths / sizeof paths[0])];
}

// Every file exists but those whose name says otherwise.
bool FileExists(const std::string& path) { return path.find("missing") == std::string::npos; }

// Counts the line after the last newline even when it is empty, so "a\n" has 2 lines and an empty
// text has 1. CheckRefusal takes this as the highest line a refusal may name.
size_t LineCount(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')) + 1; }

void CheckRead(const Scene& scene) {
    for (const ObjectSetup& setup : scene.setups)
        Require(setup.engineer < Engineers().size(), "objects name engineers");
    // Starting from 0 makes the first event's check refuse a negative time as well. Equal times
    // pass, since several events may share a millisecond.
    int64_t previous = 0;
    for (size_t i = 0; i < scene.events.size(); ++i) {
        const SceneEvent& event = scene.events[i];
        Require(event.timeMs >= previous && event.timeMs <= kMaxSceneMs, "times in order, within the longest scene");
        previous = event.timeMs;
        Require(event.kind != EventKind::End || i + 1 == scene.events.size(), "nothing follows the end");
        // The remaining checks hold only for kinds that call an entry. Other kinds must leave
        // here, before event.ace is dereferenced.
        if (!CallsEntry(event.kind)) continue;
        Require(event.engineer < Engineers().size() && event.ace != nullptr, "a call names an engineer's entry");
        Require(event.params.size() == event.ace->paramTypes.size(), "as many parameters as the entry declares");
        for (size_t p = 0; p < event.params.size(); ++p) {
            const SceneValue& value = event.params[p];
            Require(value.type == event.ace->paramTypes[p], "each parameter of its declared type");
            Require(value.text.size() <= kMaxTextChars, "texts and paths fit their fields");
            // This is the same predicate that ParseScene was given, so a path containing "missing"
            // must have led to a refusal and can't turn up in a scene that was read.
            if (value.type == kTypeFile) Require(!value.text.empty() && FileExists(value.text), "files exist");
        }
    }
}

void CheckRefusal(const std::string& error, const std::string& path, const std::string& text) {
    // Compares the path and the colon after it. An error shorter than that compares unequal rather
    // than throwing.
    Require(error.compare(0, path.size() + 1, path + ":") == 0, "a refusal starts with the scene's path");
    // The search begins past the path and its colon, because a path such as
    // C:\games\sounds\demo.scene holds a colon of its own. For "demo.scene:2: why" the path has 10
    // characters, the search starts at 11 and finds the colon at 12, which leaves "2" as the
    // number.
    const size_t colon = error.find(':', path.size() + 1);
    Require(colon != std::string::npos && colon + 2 <= error.size(), "a refusal names the line, then why");
    const std::string number = error.substr(path.size() + 1, colon - path.size() - 1);
    // At most nine digits keeps the value to 999999999, which fits a 32-bit unsigned long, so
    // std::stoul below can neither overflow nor throw.
    Require(!number.empty() && number.size() < 10 && number.find_first_not_of("0123456789") == std::string::npos,
            "the line is a number");
    const size_t line = size_t(std::stoul(number));
    Require(line >= 1 && line <= LineCount(text), "the line is one of the text's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputReader in(data, size);
    const std::string& path = ScenePath(in.Byte());
    const Bytes rest = in.Rest();
    // Built from the whole range, not from a C string, so zero bytes inside the input reach the
    // reader too.
    const std::string text(rest.begin(), rest.end());
    Scene scene;
    std::string error;
    if (ParseScene(text, path, Engineers(), FileExists, scene, error)) {
        Require(error.empty(), "a scene read whole has no error");
        CheckRead(scene);
    } else {
        CheckRefusal(error, path, text);
    }
    return 0;
}

namespace vek::fuzz {

std::vector<Bytes> Seeds() {
    // The first scene mixes many forms in one text: setups, names and numbers for entries, quoted
    // and escaped texts, frames and an end. The later ones are short and each aims at one spot,
    // such as times that go from 10 back to 5, an unclosed quote or a number too long for 64 bits.
    const char* const scenes[] = {
        "# a comment\n"
        "object \"Advanced Sound\" filetypes \".wav .aiff\" cache off\n"
        "object \"PCM WAVE\"       filetypes \".wav\"       cache on\n"
        "\n"
        "0     \"PCM WAVE\"        \"Enable Caching\"\n"
        "0     \"Advanced Sound\"  \"Add Sound to Cache\"  drum.wav   drum\n"
        "0     \"Advanced Sound\"  \"Add Sound to Cache (masked extension)\"  blip8.wav  blip  pcm\n"
        "0     \"Advanced Sound\"  \"Play Sound Looped (w/ vol & pan)\"  tone  450  0  2\n"
        "250   \"Advanced Sound\"  \"Play With Altered Frequency > Play Sound (simple)\"  drum 1500\n"
        "300   VekEng_Wave.mfx 1\n"
        "300   \"Advanced Sound\"  action:4 drum -5 +7 3\n"
        "1000  frame\n"
        "1000  \"Advanced Sound\"  \"SoundIDLastDeck(\"  drum\n"
        "1000  \"Advanced Sound\"  expression:0 \"a \\\"quoted\\\" \\\\ id\"\n"
        "2000  end\n",
        "\xEF\xBB\xBF"
        "0 VekEng_AdvSound \"Add Sound to Cache\" missing.wav x\r\n",
        "10 frame\n5 frame\n",
        "0 end\n1 frame\n",
        "object \"PCM WAVE\" cache maybe\n",
        "0 \"Advanced Sound\" \"Play Sound\" \"unclosed\n",
        "0 \"Advanced Sound\" \"Play Sound\" \"x\"y\n",
        "600001 frame\n",
        "0 \"Advanced Sound\" \"Play Sound Looped (simple)\" drum twice\n",
        "0 \"Advanced Sound\" 99\n0 \"Advanced Sound\" expression:7\n0 Nobody 1\n",
        "0 \"Advanced Sound\" \"Play Sound (simple)\"\n",
        "0 \"Advanced Sound\" \"Add Sound to Cache\" /abs/hit.wav "
        "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"
        "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"
        "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii\n",
        "0 \"Advanced Sound\" \"Play Sound Looped (simple)\" drum 99999999999999999999\n",
    };
    std::vector<Bytes> seeds;
    uint8_t path = 0;
    // The path byte goes first because the target reads it first. It counts up with the seeds and
    // wraps in ScenePath, so seeds 0, 5 and 10 share the first path and seeds 2, 7 and 12 get the
    // drive letter.
    for (const char* scene : scenes) seeds.push_back(InputWriter().Byte(path++).Text(scene).Done());
    return seeds;
}

}  // namespace vek::fuzz
