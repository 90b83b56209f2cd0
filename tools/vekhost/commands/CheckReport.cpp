/*
 * Lays out text for the console in two steps: Summary sorts outcomes into notes, whole plays, cut
 * files and groups, then builds one long string for each line of the report. Put sends each string
 * through Wrapped and gives all the resulting lines the same utf8 flag. Widths are counted in
 * characters through Columns, while the cutting itself works on bytes at spaces, so a UTF-8
 * sequence is not split.
 */
#include "tools/vekhost/commands/CheckReport.h"

#include <algorithm>

namespace vekhost::commands {

namespace {

// Characters, not bytes: a UTF-8 sequence takes one column.
size_t Columns(const std::string& text) {
    size_t columns = 0;
    // Bytes of the form 10xxxxxx continue a sequence and add nothing: a two-byte "é" counts one
    // column, from its first byte.
    for (char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return columns;
}

// Where the summary's lists go on when wrapped.
constexpr size_t kSummaryIndent = 4;

// The names end up in one string with one flag, so a single UTF-8 name makes the whole group
// UTF-8.
struct Group {
    std::string what;
    bool utf8 = false;
    std::vector<std::string> names;
};

// A linear search instead of a map keeps the groups in the order in which their first files came.
void Add(std::vector<Group>& groups, const std::string& what, const FileOutcome& outcome) {
    for (Group& group : groups) {
        if (group.what != what) continue;
        group.names.push_back(outcome.name);
        group.utf8 = group.utf8 || outcome.utf8;
        return;
    }
    groups.push_back({what, outcome.utf8, {outcome.name}});
}

void Put(std::vector<ReportLine>& lines, const std::string& text, bool utf8) {
    for (const std::string& line : Wrapped(text, kSummaryIndent)) lines.push_back({line, utf8});
}

}  // namespace

// Takes one word and the gap after it at a time; `used` is the width of `line` so far, gap
// included. With 10 columns and an indent of 4, "aaaa bbbb cccc" reaches 10 after the second gap,
// so "cccc" goes to a new line as "    cccc".
std::vector<std::string> Wrapped(const std::string& text, size_t indent, size_t columns) {
    size_t at = text.find_first_not_of(' ');
    // Empty text or text of spaces alone comes back as one line, unchanged.
    if (at == std::string::npos) return {text};
    // The first line's leading spaces are its own and stay; so do the spaces
    // between two words on one line, which may align a column.
    std::string line = text.substr(0, at);
    size_t used = at;
    // Without this, a first word too long for the line would cause a break before it and leave a
    // blank line on top.
    bool bare = true;  // no word yet
    std::vector<std::string> lines;
    while (at < text.size()) {
        // The minimum turns npos into the text's end, so the last word needs no case of its own.
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        const size_t next = std::min(text.find_first_not_of(' ', end), text.size());
        const std::string gap = text.substr(end, next - end);
        at = next;
        const size_t width = Columns(word);
        if (!bare && used + width > columns) {
            // The gap before the word goes with the break.
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line);
            line = std::string(indent, ' ');
            used = indent;
        }
        line += word;
        used += width;
        bare = false;
        // Spaces at the very end of the text are dropped; there is no word after them to set
        // apart.
        if (!gap.empty() && at < text.size()) {
            line += gap;
            used += gap.size();
        }
    }
    lines.push_back(line);
    return lines;
}

std::vector<ReportLine> Summary(const std::vector<FileOutcome>& outcomes, size_t othersSkipped) {
    size_t playing = 0;
    std::vector<Group> groups;
    // Kept out of `groups` while counting, so that it can go in front of them whichever file came
    // first.
    Group cut{"cut short, with less sound than the header claims", false, {}};
    std::vector<const FileOutcome*> notes;
    size_t total = 0;
    for (const FileOutcome& outcome : outcomes) {
        if (!outcome.note.empty()) {
            // Points into `outcomes`, which stays unchanged until the notes are written at the
            // end.
            notes.push_back(&outcome);
            continue;
        }
        // Notes stand for folders or patterns, not files, and so stay out of the total.
        ++total;
        // A cut file has playsAsSetUp set as well, so both flags are needed to count the files
        // that play whole.
        if (outcome.playsAsSetUp && !outcome.cut) {
            ++playing;
        } else if (outcome.cut) {
            cut.names.push_back(outcome.name);
            cut.utf8 = cut.utf8 || outcome.utf8;
        } else {
            Add(groups, outcome.group, outcome);
        }
    }
    if (!cut.names.empty()) groups.insert(groups.begin(), cut);
    std::vector<ReportLine> lines;
    std::string head = "checked " + std::to_string(total) + (total == 1 ? " file: " : " files: ");
    // Of three files, one playing whole gives "checked 3 files: 1 plays as set up"; none gives
    // "none plays whole as set up", which stays true when some play cut short.
    head += playing == total ? (total == 1 ? "it plays as set up" : "all play as set up")
            : playing == 0   ? "none plays whole as set up"
                             : std::to_string(playing) + (playing == 1 ? " plays" : " play") + " as set up";
    if (othersSkipped != 0)
        head += " (" + std::to_string(othersSkipped) + " other file" + (othersSkipped == 1 ? "" : "s") +
                " in its folders left out: no sound files)";
    Put(lines, head, false);
    for (const Group& group : groups) {
        std::string text = std::to_string(group.names.size()) + " " + group.what + ":";
        for (size_t i = 0; i < group.names.size(); ++i) text += (i == 0 ? " " : ", ") + group.names[i];
        Put(lines, text, group.utf8);
    }
    for (const FileOutcome* note : notes) Put(lines, note->name + ": " + note->note, note->utf8);
    return lines;
}

}  // namespace vekhost::commands
