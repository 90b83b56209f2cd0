/*
 * Turns a scene's text into setups and events, one line at a time, and stops at the first line
 * that does not hold. Each line is cut into tokens, then SceneReader decides by the first token
 * whether it is an object line or a timed event, and checks names, parameter counts, types and
 * sound files against the loaded engineers. The reader appends straight to the caller's scene, and
 * the rules on order look at what is already there. Failures travel up as a bare message, to which
 * ParseScene adds the path and line number.
 */
#include "tools/vekhost/scene/SceneFormat.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "kit/Text.h"

namespace vekhost {

namespace {

// A word or quoted text of a line. The quotes are gone from the text, so the flag is what still
// tells \"end\" the keyword from an object that happens to be called that.
struct Token {
    std::string text;
    bool quoted = false;
};

// A line's failure: the message, without the place.
struct LineError {
    std::string message;
};

// The carriage return counts as a blank so that lines ending in CR LF read like those ending in LF
// alone.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits a line into words and quoted texts, dropping a comment. In quotes
// \" stands for a double quote and \\ for a backslash; other backslashes stay.
bool Tokenize(const std::string& line, std::vector<Token>& tokens, LineError& error) {
    size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        Token token;
        // A quoted token is kept even when it is empty, so \"\" counts as a parameter. Blanks and
        // # inside the quotes are ordinary characters.
        if (line[i] == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i];
                if (c == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                // Only these two pairs are escapes, so a Windows path can be written plainly: both
                // C:\hits\a.wav and C:\\hits\\a.wav come out with single backslashes. A path
                // ending in a backslash needs that one doubled, or it would escape the closing
                // quote.
                if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    token.text += line[i + 1];
                    i += 2;
                    continue;
                }
                token.text += c;
                ++i;
            }
            if (!closed) {
                error.message = "a quoted text is not closed (expected a closing \")";
                return false;
            }
            // Without this check, \"a\"b would quietly become two tokens and shift every parameter
            // after it. A comment may follow the quote directly.
            if (i < line.size() && !IsBlank(line[i]) && line[i] != '#') {
                error.message = "expected a blank after the closing quote of \"" + token.text + "\"";
                return false;
            }
        } else {
            while (i < line.size() && !IsBlank(line[i]) && line[i] != '#') token.text += line[i++];
        }
        tokens.push_back(token);
    }
    return true;
}

// Keywords count only when written bare, so quoting a name is the way to refer to an object called
// frame or end.
bool IsWord(const Token& token, const char* word) { return !token.quoted && token.text == word; }

// Reads a whole decimal number between low and high, both included, and leaves value alone on
// failure. Twenty characters hold a sign and the 19 digits of the largest 64-bit value.
bool ParseInteger(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    if (text.empty() || text.size() > 20) return false;
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size()) return false;
    // strtoll would skip leading blanks and stop quietly at the first odd character, so 12x would
    // pass as 12; every character is checked beforehand.
    for (size_t j = i; j < text.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(text[j]))) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE has to be
    // wiped first.
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

using vek::Quoted;

std::string TypesText(const std::vector<int16_t>& types) {
    std::string out;
    for (size_t i = 0; i < types.size(); ++i) out += (i == 0 ? "" : ", ") + TypeName(types[i]);
    return out;
}

// Accepts Windows forms on every platform. A drive letter counts only with a separator after it:
// C:/a.wav is absolute, while C:a.wav is not and gets the scene's folder put before it.
bool IsAbsolute(const std::string& path) {
    if (path.empty()) return false;
    if (path[0] == '/' || path[0] == '\\') return true;
    return path.size() > 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
           (path[2] == '/' || path[2] == '\\');
}

// Reads the tokens of one line after another into the scene it was given. It keeps references to
// the engineers, the file check and the scene, so all three must outlive it.
class SceneReader {
public:
    SceneReader(const std::string& scenePath, const std::vector<EngineerDescription>& engineers,
                const FileCheck& fileCheck, Scene& scene)
        : folder_(FolderOf(scenePath)), engineers_(engineers), fileCheck_(fileCheck), scene_(scene) {}

    // Needs at least one token; ParseScene skips blank and comment lines for that reason. The
    // event is built apart and reaches the scene only through AddEvent, after all its parts have
    // been read.
    bool ReadLine(int number, const std::vector<Token>& tokens, LineError& error) {
        if (IsWord(tokens[0], "object")) return ReadObjectLine(number, tokens, error);
        SceneEvent event;
        event.line = number;
        if (!ReadTime(tokens[0], event.timeMs, error)) return false;
        if (tokens.size() < 2) return Fail(error, "expected an object name, " + KindWords() + " after the time");
        // Kind words are tried before engineer names, so a bare frame or end is never looked up as
        // an object.
        if (const EventKindRow* row = KindWritten(tokens[1])) {
            if (tokens.size() > 2) return Fail(error, "expected nothing after \"" + tokens[1].text + "\"");
            event.kind = row->kind;
        } else if (!ReadCall(tokens, event, error)) {
            return false;
        }
        return AddEvent(event, error);
    }

private:
    // The kind whose word the token is, or null: a call of an engineer's entry.
    static const EventKindRow* KindWritten(const Token& token) {
        for (const EventKindRow& row : kEventKinds)
            if (row.word != nullptr && IsWord(token, row.word)) return &row;
        return nullptr;
    }

    // "\"frame\" or \"end\"": the words of the kinds a scene writes by word.
    static std::string KindWords() {
        std::vector<std::string> words;
        for (const EventKindRow& row : kEventKinds)
            if (row.word != nullptr) words.push_back(Quoted(row.word));
        std::string text;
        for (size_t i = 0; i < words.size(); ++i)
            text += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
        return text;
    }

    // Always answers false, so that a failing check can set its message and leave in one return
    // statement.
    static bool Fail(LineError& error, const std::string& message) {
        error.message = message;
        return false;
    }

    bool ReadTime(const Token& token, int64_t& timeMs, LineError& error) {
        int64_t value;
        if (token.quoted || !ParseInteger(token.text, 0, kMaxSceneMs, value))
            return Fail(error, "expected a time in milliseconds from 0 to " + std::to_string(kMaxSceneMs) +
                                   " or \"object\", found " + Quoted(token.text));
        timeMs = value;
        return true;
    }

    // The first engineer that answers to the name wins, so where two share a name the one loaded
    // earlier is used. The message for an unknown name lists all that could have been written.
    bool FindEngineer(const Token& token, size_t& index, LineError& error) {
        for (size_t i = 0; i < engineers_.size(); ++i) {
            if (NamesEngineer(engineers_[i], token.text)) {
                index = i;
                return true;
            }
        }
        std::string known;
        for (const EngineerDescription& e : engineers_) known += (known.empty() ? "" : ", ") + Quoted(e.name);
        return Fail(error, "unknown object " + Quoted(token.text) + " (expected an engineer's name: " + known + ")");
    }

    // Expects the time, the object, the entry's name and then the parameters. The checks run in
    // that order because each needs the result of the one before: the entry is looked up within
    // the engineer, and the types come from the entry.
    bool ReadCall(const std::vector<Token>& tokens, SceneEvent& event, LineError& error) {
        if (!FindEngineer(tokens[1], event.engineer, error)) return false;
        if (tokens.size() < 3) return Fail(error, "expected an action or expression of " + Quoted(tokens[1].text));
        std::string why;
        event.ace = FindAce(engineers_[event.engineer], tokens[2].text, why);
        if (event.ace == nullptr) return Fail(error, why);
        if (!event.ace->typesKnown)
            return Fail(error, "the parameters of " + Quoted(event.ace->Title()) + " are not known to this host");
        event.kind = event.ace->expression ? EventKind::Expression : EventKind::Action;
        const std::vector<int16_t>& types = event.ace->paramTypes;
        // Three tokens come before the parameters: 500 Boss Play 3 4 has five tokens, so two are
        // given. Demanding the exact count also keeps tokens[3 + i] in range below.
        const size_t given = tokens.size() - 3;
        if (given != types.size())
            return Fail(error, Quoted(event.ace->Title()) + " takes " + std::to_string(types.size()) + " parameter" +
                                   (types.size() == 1 ? "" : "s") +
                                   (types.empty() ? "" : " (" + TypesText(types) + ")") + ", found " +
                                   std::to_string(given));
        for (size_t i = 0; i < types.size(); ++i) {
            SceneValue value;
            if (!ReadValue(tokens[3 + i], types[i], i + 1, *event.ace, value, error)) return false;
            event.params.push_back(value);
        }
        return true;
    }

    // Checks one parameter against the type its entry declares and fills the matching field:
    // integer for a number, text for the rest. The position counts from 1 and serves only the
    // messages.
    bool ReadValue(const Token& token, int16_t type, size_t position, const AceEntry& ace, SceneValue& value,
                   LineError& error) {
        value.type = type;
        const std::string where = "parameter " + std::to_string(position) + " of " + Quoted(ace.Title());
        switch (type) {
            case kTypeInteger: {
                int64_t number;
                // A quoted number is refused, so \"5\" cannot stand for 5.
                if (token.quoted || !ParseInteger(token.text, INT32_MIN, INT32_MAX, number))
                    return Fail(error, where + " must be an integer, found " + Quoted(token.text));
                value.integer = int32_t(number);
                return true;
            }
            case kTypeFile: {
                value.text = ResolveFrom(folder_, token.text);
                // The token is tested, not the resolved path: with a folder in front, an empty
                // name would resolve to the folder itself and no longer be empty.
                if (token.text.empty()) return Fail(error, where + " must name a sound file");
                // The resolved path is what the host has to store, so a short name in a deep
                // folder can still be too long.
                if (value.text.size() > kMaxTextChars)
                    return Fail(error, where + " is a path of more than " + std::to_string(kMaxTextChars) +
                                           " characters: " + Quoted(value.text));
                const std::string problem = fileCheck_(value.text);
                if (problem.empty()) return true;
                // Shows the resolved path only where it differs from what the scene says, to point
                // at a wrong folder.
                const std::string lookedFor =
                    value.text != token.text ? " (looked for " + Quoted(value.text) + ")" : "";
                if (problem == vek::platform::kFileNotFound)
                    return Fail(error, "sound file not found: " + Quoted(token.text) + lookedFor);
                return Fail(error, "cannot read sound file " + Quoted(token.text) + lookedFor + ": " + problem);
            }
            case kTypeText:
            case kTypeExpressionText:
                value.text = token.text;
                if (value.text.size() > kMaxTextChars)
                    return Fail(error, where + " is longer than " + std::to_string(kMaxTextChars) + " characters");
                return true;
            default:
                return Fail(error,
                            where + " has parameter type " + std::to_string(type) + ", which this host cannot serve");
        }
    }

    // Reads the object's name and then settings in pairs of key and value. A key given twice on a
    // line keeps its last value, and settings not named keep their has-flag false, which leaves
    // the host's defaults in force.
    bool ReadObjectLine(int number, const std::vector<Token>& tokens, LineError& error) {
        if (!scene_.events.empty()) return Fail(error, "\"object\" lines must come before the first event");
        ObjectSetup setup;
        setup.line = number;
        if (tokens.size() < 2) return Fail(error, "expected an object name after \"object\"");
        if (!FindEngineer(tokens[1], setup.engineer, error)) return false;
        size_t i = 2;
        while (i < tokens.size()) {
            const Token& key = tokens[i];
            // A key at the end of the line with no value fails this condition and ends up in the
            // error branch, so the next token is never read past the end.
            if (IsWord(key, "filetypes") && i + 1 < tokens.size()) {
                setup.hasFiletypes = true;
                setup.filetypes = tokens[i + 1].text;
            } else if (IsWord(key, "cache") && i + 1 < tokens.size() &&
                       (IsWord(tokens[i + 1], "on") || IsWord(tokens[i + 1], "off"))) {
                setup.hasCache = true;
                setup.cacheAtStartup = IsWord(tokens[i + 1], "on");
            } else {
                return Fail(error, "expected filetypes TEXT or cache on|off, found " + Quoted(key.text));
            }
            i += 2;
        }
        scene_.setups.push_back(setup);
        return true;
    }

    // Keeps the events sorted by time and an end event last. Equal times are allowed and keep the
    // order of their lines: 100 after 100 passes, 99 after 100 fails.
    bool AddEvent(const SceneEvent& event, LineError& error) {
        if (!scene_.events.empty()) {
            const SceneEvent& previous = scene_.events.back();
            if (previous.kind == EventKind::End) return Fail(error, "nothing may follow the \"end\" line");
            if (event.timeMs < previous.timeMs)
                return Fail(error, "time " + std::to_string(event.timeMs) + " comes before the previous event's " +
                                       std::to_string(previous.timeMs) + " (expected times in order)");
        }
        scene_.events.push_back(event);
        return true;
    }

    std::string folder_;
    const std::vector<EngineerDescription>& engineers_;
    const FileCheck& fileCheck_;
    Scene& scene_;
};

}  // namespace

// Either separator counts, whichever comes last: scenes/boss.txt gives scenes/, and boss.txt gives
// an empty text.
std::string FolderOf(const std::string& path) {
    const size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string ResolveFrom(const std::string& folder, const std::string& path) {
    // The two parts are simply joined, so the folder must bring its own trailing separator, as
    // FolderOf leaves it. Parts such as .. are not resolved here.
    return IsAbsolute(path) ? path : folder + path;
}

std::string ValueText(const SceneValue& value) {
    if (value.type == kTypeInteger) return std::to_string(value.integer);
    return Quoted(value.text);
}

bool ParseScene(const std::string& text, const std::string& scenePath,
                const std::vector<EngineerDescription>& engineers, const FileCheck& fileCheck, Scene& scene,
                std::string& error) {
    // Starts from an empty scene, so nothing of an earlier one remains. After a failure it holds
    // the lines read before the faulty one.
    scene = Scene{};
    scene.path = scenePath;
    SceneReader reader(scenePath, engineers, fileCheck, scene);
    // Editors on Windows like to begin a text file with a byte-order mark.
    size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    int number = 0;
    // The bound includes the text's size, so an empty text is read as one empty line, and a final
    // newline is followed by one more, which adds nothing. The last line sets start to size + 1,
    // which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        // Blank and comment lines count too, so that the number matches what an editor shows.
        ++number;
        std::vector<Token> tokens;
        LineError problem;
        const bool ok = Tokenize(line, tokens, problem) && (tokens.empty() || reader.ReadLine(number, tokens, problem));
        if (!ok) {
            error = scenePath + ":" + std::to_string(number) + ": " + problem.message;
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace vekhost
