// What vekhost opens and what it replaces. An output is written through a
// temporary file made for it alone and replaces only a regular file: never a
// link, a device, a FIFO or a folder, never the same file twice, never one of
// the render's inputs. An input that is not a regular file is refused before
// anything opens it; a FIFO would otherwise keep the first read waiting for
// ever, so those tests run the command against a deadline.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

#include "tests/vekhost/Fixtures.h"
#include "tools/vekhost/commands/Cli.h"
#include "tools/vekhost/sounds/SoundFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace vekhost::testing;

// No WAVE or PNG file begins with these four bytes, so reading them back shows that nothing was
// written over the file.
const std::vector<uint8_t> kKept = {'k', 'e', 'p', 't'};

// Each test gets its own fixture object, and so a new scratch folder holding one sound and a scene
// that loads and plays it.
class FileKinds : public ::testing::Test {
protected:
    void SetUp() override {
        // 4410 bytes of 16-bit mono are 2205 samples, which at 22050 Hz last 100 ms.
        // ALinkToASoundIsRead expects these numbers in the report.
        WriteBytes(folder_ / "beep.wav", vekhost::WaveFileBytes({22050, 16, 1, std::vector<uint8_t>(4410, 0x10)}));
        scene_ = folder_ / "beep.scene";
        WriteText(scene_,
                  "0 \"Advanced Sound\" \"Add Sound to Cache\" beep.wav beep\n"
                  "0 \"Advanced Sound\" \"Play Sound (simple)\" beep\n");
    }

    // An empty `png` leaves the option out altogether. There is no deadline here, so tests that
    // put a FIFO in the command's way call RunWithDeadline instead.
    CommandResult Render(const std::string& wave, const std::string& png = "") {
        std::vector<std::string> args = {"render", scene_, "-o", wave, "--extensions", EngineersFolder()};
        if (!png.empty()) args.insert(args.end(), {"--png", png});
        return RunCommand(args);
    }

    // A refusal: one line naming the path and what is wrong, exit status 1.
    static void ExpectRefused(const CommandResult& result, const std::string& expected) {
        // These checks are not fatal, so the caller still goes on to check that its files were
        // left alone.
        EXPECT_EQ(result.status, vekhost::kExitFailure) << result.out;
        EXPECT_EQ(Lines(result.err), 1u) << result.err;
        EXPECT_NE(result.err.find(expected), std::string::npos) << result.err;
    }

    ScratchFolder folder_;
    std::string scene_;
};

TEST_F(FileKinds, AnOutputReplacesARegularFileAndLeavesNoTemporaryFile) {
    const std::string wave = folder_ / "out.wav";
    const std::string png = folder_ / "out.png";
    WriteBytes(wave, kKept);
    // This one is a regular file, so it may be replaced.
    // ATemporaryNameTakenByAnotherKindOfFileIsLeftAlone covers the other kinds at this name.
    WriteBytes(png + ".part", kKept);  // left by a run that was stopped
    const CommandResult result = Render(wave, png);
    ASSERT_EQ(result.status, vekhost::kExitOk) << result.err;
    const std::vector<uint8_t> written = ReadBytes(wave);
    // A plain WAVE header takes 44 bytes, so a longer file holds samples too. The check is fatal
    // because the next line reads the first four bytes.
    ASSERT_GT(written.size(), 44u);
    EXPECT_EQ(std::string(written.begin(), written.begin() + 4), "RIFF");
    EXPECT_GT(ReadBytes(png).size(), 8u);
    EXPECT_FALSE(FileExists(wave + ".part"));
    EXPECT_FALSE(FileExists(png + ".part"));
}

// Two outputs, or an output and an input, that are one file under two
// names are refused before anything is written: the file stays as it was.
TEST_F(FileKinds, OneFileNamedTwiceIsRefusedAndLeftAlone) {
    const std::string kept = folder_ / "kept.wav";
    WriteBytes(kept, kKept);
    std::error_code linked;
    // A hard link shares the inode under a name that has nothing in common with the first, so
    // comparing paths, even resolved ones, cannot find it.
    fs::create_hard_link(kept, folder_ / "second-name.wav", linked);
    ASSERT_FALSE(linked) << linked.message();
    // The paths through "sub/.." need this folder: POSIX systems resolve ".." only after finding
    // the folder before it.
    fs::create_directory(folder_ / "sub");
    struct Case {
        const char* what;
        std::string wave, png;
        std::string sameAs;  // in the message
    };
    // In the "new file twice" case neither name exists yet, so there is no inode to compare and
    // the match has to come from the paths. In the last case the sound is named p.png.part, which
    // is p.png plus the ".part" that the picture is written through.
    std::vector<Case> cases = {
        {"-o X --png X", kept, kept, "the picture " + kept},
        {"-o X --png ./X", kept, folder_.path() + "/./kept.wav", "the picture"},
        {"through a folder and back", folder_ / "sub/../kept.wav", kept, "the picture"},
        {"a second hard link", kept, folder_ / "second-name.wav", "the picture"},
        {"a new file twice", folder_ / "new.wav", folder_.path() + "/sub/../new.wav", "the picture"},
        {"the scene", scene_, "", "the scene " + scene_},
        {"a sound of the scene", folder_ / "beep.wav", "", "the sound file " + (folder_ / "beep.wav") + " (line 1)"},
        {"the picture's temporary file", folder_ / "p.png.part", folder_ / "p.png",
         (folder_ / "p.png.part") + ", through which the picture " + (folder_ / "p.png") + " is written"},
    };
#if !defined(_WIN32)
    ASSERT_EQ(symlink(kept.c_str(), (folder_ / "link.wav").c_str()), 0);
    // The link is given as the picture, and the refusal expected is the one for a shared file, not
    // the one for a symbolic link.
    cases.push_back({"a symbolic link to it", kept, folder_ / "link.wav", "the picture"});
#endif
    // Two of the cases name the scene and its sound as the output, so their bytes are kept here to
    // compare after each run.
    const std::vector<uint8_t> scene = ReadBytes(scene_);
    const std::vector<uint8_t> beep = ReadBytes(folder_ / "beep.wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefused(Render(c.wave, c.png), "cannot write " + c.wave + ": it is the same file as " + c.sameAs);
        EXPECT_EQ(ReadBytes(kept), kKept);
        EXPECT_EQ(ReadBytes(scene_), scene);
        EXPECT_EQ(ReadBytes(folder_ / "beep.wav"), beep);
        // new.wav and p.png are looked for after every case, since no refused run may create them.
        for (const std::string& left : {c.wave + ".part", folder_ / "new.wav", folder_ / "p.png"})
            EXPECT_FALSE(FileExists(left)) << left;
        // Without a picture the name would be just ".part", a file in the working directory that
        // has nothing to do with the test.
        if (!c.png.empty()) {
            EXPECT_FALSE(FileExists(c.png + ".part"));
        }
    }
}

TEST_F(FileKinds, AFolderIsNeverAnOutput) {
    const std::string folder = folder_ / "out.wav";
    // The folder stays empty because std::filesystem::remove deletes an empty folder but fails on
    // a full one, which would hide an attempt to clear the way.
    fs::create_directory(folder);
    ExpectRefused(Render(folder), "cannot write " + folder + ": it is a folder; vekhost replaces only regular files");
    EXPECT_TRUE(fs::is_directory(folder)) << "an empty folder, which a remove would take";
    EXPECT_FALSE(FileExists(folder + ".part"));
}

TEST_F(FileKinds, AFolderIsNoInput) {
    fs::create_directory(folder_ / "folder.wav");
    fs::create_directory(folder_ / "folder.scene");
    // check reports on its standard output, not as a one-line error, so ExpectRefused does not fit
    // here.
    const CommandResult check = RunCommand({"check", folder_ / "folder.wav", "--extensions", EngineersFolder()});
    EXPECT_EQ(check.status, vekhost::kExitFailure);
    EXPECT_NE(check.out.find(folder_ / "folder.wav" + ": holds no sound file\n"), std::string::npos) << check.out;
    ExpectRefused(
        RunCommand({"render", folder_ / "folder.scene", "-o", folder_ / "o.wav", "--extensions", EngineersFolder()}),
        "cannot read scene " + (folder_ / "folder.scene") + ": a folder, not a regular file");
    // The scene is now readable and the folder comes in as its sound, so the refusal names the
    // scene line and the full path tried.
    WriteText(scene_, "0 \"Advanced Sound\" \"Add Sound to Cache\" folder.wav f\n");
    ExpectRefused(Render(folder_ / "o.wav"), ":1: cannot read sound file \"folder.wav\" (looked for \"" +
                                                 (folder_ / "folder.wav") + "\"): a folder, not a regular file");
    EXPECT_FALSE(FileExists(folder_ / "o.wav"));
}

#if !defined(_WIN32)
// Links, FIFOs, sockets and devices are files of POSIX systems.

struct Node {
    // The defaults describe a path where nothing stands.
    bool exists = false;
    mode_t type = 0;
    ino_t inode = 0;
};

Node NodeAt(const std::string& path) {
    struct stat info;
    // lstat describes a link itself. With stat, a link would show the type and inode of its
    // target, and a dangling one would seem not to exist.
    if (lstat(path.c_str(), &info) != 0) return {};
    return {true, mode_t(info.st_mode & S_IFMT), info.st_ino};
}

void ExpectSameNode(const Node& before, const std::string& path) {
    const Node after = NodeAt(path);
    EXPECT_TRUE(after.exists) << path;
    EXPECT_EQ(after.type, before.type) << path;
    // A new file renamed over the old one could have the same type, but it would bring its own
    // inode.
    EXPECT_EQ(after.inode, before.inode) << path;
}

// Runs the command with a deadline. Should it wait on one of the FIFOs, the
// test fails, and the FIFOs get the other end of what is waiting (a reader
// that drains them, a writer that comes and goes) until the command ends.
CommandResult RunWithDeadline(const std::vector<std::string>& args, const std::vector<std::string>& fifos) {
    // The async policy forces a thread of its own; a deferred call would never become ready in the
    // waits below. The future's destructor also waits for that thread, so leaving early would hang
    // on a stuck command.
    std::future<CommandResult> done = std::async(std::launch::async, [args] { return RunCommand(args); });
    if (done.wait_for(std::chrono::seconds(30)) == std::future_status::ready) return done.get();
    ADD_FAILURE() << args[0] << " waited on a FIFO";
    std::vector<int> readers;
    // With O_NONBLOCK, opening a FIFO for reading succeeds at once even without a writer, and it
    // releases a command that is stuck opening it for writing.
    for (const std::string& fifo : fifos) readers.push_back(open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
    char drained[4096];
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        // Draining keeps a writing command from blocking on a full FIFO. An empty one ends the
        // inner loop: read gives 0 without a writer and -1 with one.
        for (int reader : readers)
            while (reader >= 0 && read(reader, drained, sizeof drained) > 0) {
            }
        for (const std::string& fifo : fifos) {
            // Opening releases a command that waits to open the FIFO for reading, and closing
            // gives it end of file. This is repeated every round because the command may open a
            // FIFO again.
            const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) close(writer);
        }
    }
    // The readers close only after the command has ended; a write to a FIFO without readers would
    // raise SIGPIPE.
    for (int reader : readers)
        if (reader >= 0) close(reader);
    return done.get();
}

// A socket bound at `path`, which stands in the folder as a file of its own
// kind while the returned descriptor is open.
int BoundSocket(const std::string& path) {
    const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its closing zero, which the copy below includes. sun_path is
    // short, about a hundred bytes, so a deep scratch folder can make this fail.
    if (descriptor < 0 || path.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // bind is what creates the file at the path.
    if (bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return descriptor;
    close(descriptor);
    return -1;
}

TEST_F(FileKinds, ALinkAFifoASocketOrADeviceIsNeverReplaced) {
    const std::string target = folder_ / "target.wav";
    WriteBytes(target, kKept);
    const std::string link = folder_ / "link.wav";
    const std::string dangling = folder_ / "dangling.wav";
    const std::string fifo = folder_ / "fifo.wav";
    const std::string socketFile = folder_ / "socket.wav";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(symlink((folder_ / "nowhere.wav").c_str(), dangling.c_str()), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int bound = BoundSocket(socketFile);
    ASSERT_GE(bound, 0) << socketFile;
    struct Case {
        std::string output;
        const char* kind;
    };
    // The dangling link is a case of its own: following it would create nowhere.wav, while
    // following the first would change target.wav.
    const std::vector<Case> cases = {{link, "a symbolic link"},
                                     {dangling, "a symbolic link"},
                                     {fifo, "a FIFO"},
                                     {socketFile, "a socket"},
                                     {"/dev/null", "a character device"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const Node before = NodeAt(c.output);
        ASSERT_TRUE(before.exists);
        ExpectRefused(RunWithDeadline({"render", scene_, "-o", c.output, "--extensions", EngineersFolder()}, {fifo}),
                      "cannot write " + c.output + ": it is " + c.kind + "; vekhost replaces only regular files");
        ExpectSameNode(before, c.output);
        // The name beside /dev/null lies outside the scratch folder, so it is not looked at.
        if (c.output != "/dev/null") {
            EXPECT_FALSE(FileExists(c.output + ".part"));
        }
    }
    EXPECT_EQ(ReadBytes(target), kKept);
    EXPECT_FALSE(FileExists(folder_ / "nowhere.wav")) << "a dangling link is not followed";
    close(bound);
}

// Whatever stands at the temporary name that is not a regular file stays
// there, and nothing is written through it.
TEST_F(FileKinds, ATemporaryNameTakenByAnotherKindOfFileIsLeftAlone) {
    const std::string target = folder_ / "target.wav";
    WriteBytes(target, kKept);
    const std::string wave = folder_ / "out.wav";
    const std::string part = wave + ".part";
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, so the two paths come
        // in as arguments. Like symlink and mkfifo, each returns 0 on success.
        int (*make)(const std::string& part, const std::string& target);
        const char* kind;
    };
    const Case cases[] = {
        {"a link to a file", [](const std::string& p, const std::string& t) { return symlink(t.c_str(), p.c_str()); },
         "a symbolic link"},
        {"a dangling link",
         [](const std::string& p, const std::string& t) { return symlink((t + ".new").c_str(), p.c_str()); },
         "a symbolic link"},
        {"a FIFO", [](const std::string& p, const std::string&) { return mkfifo(p.c_str(), 0600); }, "a FIFO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.make(part, target), 0);
        const Node before = NodeAt(part);
        // out.wav does not exist, so only the file at the temporary name can be the reason for the
        // refusal.
        ExpectRefused(RunWithDeadline({"render", scene_, "-o", wave, "--extensions", EngineersFolder()}, {part}),
                      "cannot write " + wave + ": " + part + " is in the way (" + c.kind);
        ExpectSameNode(before, part);
        EXPECT_FALSE(FileExists(wave));
        EXPECT_EQ(ReadBytes(target), kKept);
        EXPECT_FALSE(FileExists(target + ".new"));
        // This removes the link or FIFO, not what a link points to. symlink and mkfifo fail on a
        // name that is taken, so the next case needs it free.
        ASSERT_EQ(unlink(part.c_str()), 0);
    }
}

TEST_F(FileKinds, AFifoIsNoInputAndIsNeverOpened) {
    const std::string fifo = folder_ / "x.wav";
    const std::string fifoScene = folder_ / "x.scene";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(fifoScene.c_str(), 0600), 0);
    // Every run gets both FIFOs, so whichever one a command waits on is released after the
    // deadline.
    const std::vector<std::string> fifos = {fifo, fifoScene};

    const CommandResult check = RunWithDeadline({"check", fifo, "--extensions", EngineersFolder()}, fifos);
    EXPECT_EQ(check.status, vekhost::kExitFailure);
    EXPECT_NE(check.out.find(fifo + ": a FIFO, not a regular file\n"), std::string::npos) << check.out;
    // A sound that was read is reported with these words, as ALinkToASoundIsRead shows.
    EXPECT_EQ(check.out.find("PCM WAVE"), std::string::npos) << "no engineer was asked";

    ExpectRefused(
        RunWithDeadline({"render", fifoScene, "-o", folder_ / "o.wav", "--extensions", EngineersFolder()}, fifos),
        "cannot read scene " + fifoScene + ": a FIFO, not a regular file");
    WriteText(scene_, "0 \"Advanced Sound\" \"Add Sound to Cache\" x.wav x\n");
    ExpectRefused(
        RunWithDeadline({"render", scene_, "-o", folder_ / "o.wav", "--extensions", EngineersFolder()}, fifos),
        ":1: cannot read sound file \"x.wav\" (looked for \"" + fifo + "\"): a FIFO, not a regular file");
    EXPECT_FALSE(FileExists(folder_ / "o.wav"));
    for (const std::string& path : fifos) EXPECT_EQ(NodeAt(path).type, mode_t(S_IFIFO)) << path;
}

// A link to a sound is that sound.
TEST_F(FileKinds, ALinkToASoundIsRead) {
    // Links are refused as outputs but followed as inputs.
    ASSERT_EQ(symlink((folder_ / "beep.wav").c_str(), (folder_ / "linked.wav").c_str()), 0);
    const CommandResult check = RunCommand({"check", folder_ / "linked.wav", "--extensions", EngineersFolder()});
    EXPECT_EQ(check.status, vekhost::kExitOk) << check.out;
    EXPECT_NE(check.out.find("PCM WAVE        plays 16-bit mono 22050 Hz, 100 ms, 4410 bytes"), std::string::npos)
        << check.out;
}
#endif

}  // namespace
