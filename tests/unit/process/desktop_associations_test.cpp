// The desktop's database of file types and their programs, read from folders the test writes: the
// machine's own database never counts.
#include "platform/process/desktop_associations.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "process_test_support.h"
#include "timing.h"

namespace process_test {
namespace {

namespace platform = zln::platform;

// The size bounds of the database's files, stated here as they are meant to be, so that a bound changed
// in the code fails the tests.
constexpr std::size_t table_bound = std::size_t{8} << 20;   // globs2, subclasses, mimeinfo.cache
constexpr std::size_t list_bound = std::size_t{1} << 20;    // mimeapps.list
constexpr std::size_t entry_bound = std::size_t{256} << 10;  // a desktop entry

// What a lookup answered in a child process, with the processor time it took there. A lookup that
// blocks or runs away is ended (by a limit on its processor time, else once the wait a loaded machine
// needs has passed) and answers nothing.
struct child_answer {
    bool answered = false;
    double cpu_seconds = 0;
    std::vector<std::string> lines;
};

child_answer answer_in_child(const std::function<std::vector<std::string>()>& ask) {
    int channel[2];
    if (::pipe(channel) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        const rlimit runaway{10, 11};
        ::setrlimit(RLIMIT_CPU, &runaway);
        zln_test::cpu_stopwatch watch;
        std::vector<std::string> lines = ask();
        std::string reply = std::to_string(watch.seconds());
        for (const std::string& line : lines) reply += "\n" + line;
        for (std::size_t sent = 0; sent < reply.size();) {
            const ssize_t n = ::write(channel[1], reply.data() + sent, reply.size() - sent);
            if (n <= 0) ::_exit(1);
            sent += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string reply;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + zln_test::program_wait;
    while (pid > 0 && !ended && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{channel[0], POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        char piece[4096];
        const ssize_t n = ::read(channel[0], piece, sizeof piece);
        if (n > 0) reply.append(piece, static_cast<std::size_t>(n));
        else ended = true;
    }
    ::close(channel[0]);
    if (pid <= 0) return {};
    if (!ended) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    child_answer answer;
    answer.answered = ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!answer.answered) return answer;
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= reply.size();) {
        auto end = std::min(reply.find('\n', start), reply.size());
        lines.push_back(reply.substr(start, end - start));
        start = end + 1;
    }
    answer.cpu_seconds = std::stod(lines.front());
    answer.lines.assign(lines.begin() + 1, lines.end());
    return answer;
}

// Every file and folder below the root as old as a real desktop's: an hour untouched.
void age_files(const std::string& root) {
    namespace fs = std::filesystem;
    const auto an_hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
    std::error_code ignored;
    for (const auto& item : fs::recursive_directory_iterator(root))
        if (!item.is_symlink()) fs::last_write_time(item.path(), an_hour_ago, ignored);
    fs::last_write_time(root, an_hour_ago, ignored);
}

// Waits until every file's change time (which aging moved to now, and no program can put back) lies
// more than two seconds, the coarsest step of file times, behind: only then is a file read known to be
// unchanged at a later look. A busy machine only makes the wait longer.
void wait_past_the_time_step() { std::this_thread::sleep_for(std::chrono::milliseconds(2100)); }

// The time of a file's last change, which no program can set.
std::int64_t change_time_ns(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
}

// Holds the database's looks at a chosen time while it lives: a look then lies at a set distance from a
// file's change, however long a loaded machine takes between the test's steps.
class held_look_clock {
public:
    explicit held_look_clock(std::int64_t at_ns) {
        now_ns = at_ns;
        platform::set_desktop_clock([] { return now_ns; });
    }
    ~held_look_clock() { platform::set_desktop_clock(nullptr); }
    held_look_clock(const held_look_clock&) = delete;
    held_look_clock& operator=(const held_look_clock&) = delete;
    void set(std::int64_t at_ns) { now_ns = at_ns; }

private:
    static inline std::int64_t now_ns = 0;
};

constexpr std::int64_t one_second_ns = 1'000'000'000;

class desktop_associations_test : public process_fixture {
protected:
    void SetUp() override {
        process_fixture::SetUp();
        use_database("");
        env.set("XDG_CURRENT_DESKTOP", std::nullopt);
    }
    // Two data folders and two configuration folders below the prefix, the first of each the more
    // important.
    void use_database(const std::string& prefix) {
        env.set("XDG_DATA_HOME", tree.folder(prefix + "data_home"));
        env.set("XDG_DATA_DIRS", tree.folder(prefix + "data_a") + ":" + tree.folder(prefix + "data_b"));
        env.set("XDG_CONFIG_HOME", tree.folder(prefix + "config_home"));
        env.set("XDG_CONFIG_DIRS", tree.folder(prefix + "config_a"));
    }
    // A desktop entry in a data folder's applications, its program one that can run unless told.
    void entry(const std::string& data, const std::string& name, const std::string& extra = "",
               const std::string& exec = "/bin/true %U") {
        tree.file(data + "/applications/" + name, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + extra);
    }
    std::string program_for(const std::string& type) { return platform::desktop_application_for(type); }
};

TEST_F(desktop_associations_test, a_files_type_comes_from_the_weightiest_longest_glob) {
    tree.file("data_home/mime/globs2", "# comment\n50:text/x-home:*.note\n");
    tree.file("data_a/mime/globs2",
              "50:application/pdf:*.pdf\n"
              "50:application/x-gzpdf:*.pdf.gz\n"
              "50:application/gzip:*.gz\n"
              "80:text/x-readme:README*\n"
              "50:text/x-makefile:makefile\n"
              "50:text/x-c++src:*.C:cs\n"
              "50:text/x-csrc:*.c\n"
              "50:text/x-other-note:*.note\n"
              "60:text/x-heavy:*.z\n"
              "50:text/x-long:*.long.z\n");
    struct {
        const char* name;
        const char* type;
    } cases[] = {
        {"Plan.PDF", "application/pdf"},        // without letter case
        {"plan.pdf.gz", "application/x-gzpdf"}, // the longer glob
        {"README.pdf", "text/x-readme"},        // the heavier glob
        {"plan.long.z", "text/x-heavy"},        // the heavier glob, though the shorter
        {"Makefile", "text/x-makefile"},
        {"a.C", "text/x-c++src"},               // a case-sensitive glob
        {"a.c", "text/x-csrc"},
        {"a.note", "text/x-home"},              // a tie: the more important folder's
        {"plan", ""},
        {"plan.unknown", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::desktop_type_of(tree.path(c.name)), c.type) << c.name;
    EXPECT_EQ(platform::desktop_type_of(tree.folder("folder.pdf")), "inode/directory");
}

TEST_F(desktop_associations_test, the_first_installed_default_wins_and_a_type_falls_back_to_its_parents) {
    entry("data_a", "viewer.desktop");
    entry("data_b", "other.desktop");
    entry("data_a", "hidden.desktop", "Hidden=true\n");
    entry("data_a", "gone.desktop", "", "/nonexistent/viewer %f");
    entry("data_a", "tried.desktop", "TryExec=/nonexistent/viewer\n");
    entry("data_b", "quoted.desktop", "", "\"/bin/true\" %f");
    tree.file("data_a/applications/kde4/nested.desktop", "[Desktop Entry]\nExec=/bin/true\n");
    tree.file("config_home/mimeapps.list",
              "[Added Associations]\napplication/pdf=other.desktop\n"
              "[Default Applications]\napplication/pdf=missing.desktop;hidden.desktop;gone.desktop;tried.desktop;viewer.desktop\n"
              "text/x-quoted=quoted.desktop\ntext/x-nested=kde4-nested.desktop\n");
    tree.file("config_a/mimeapps.list", "[Default Applications]\napplication/pdf=other.desktop\ntext/plain=other.desktop\n");
    tree.file("data_a/mime/subclasses", "text/csv text/plain\n");
    EXPECT_EQ(program_for("application/pdf"), "viewer.desktop") << "a default before any association";
    EXPECT_EQ(program_for("text/x-quoted"), "quoted.desktop");
    EXPECT_EQ(program_for("text/x-nested"), "kde4-nested.desktop");
    EXPECT_EQ(program_for("text/csv"), "other.desktop") << "by its parent type";
    EXPECT_EQ(program_for("image/png"), "");
    EXPECT_EQ(program_for(""), "");

    // The current desktop's own list comes before the plain list of its folder.
    env.set("XDG_CURRENT_DESKTOP", "X-Test:GNOME");
    tree.file("config_home/gnome-mimeapps.list", "[Default Applications]\napplication/pdf=other.desktop\n");
    EXPECT_EQ(program_for("application/pdf"), "other.desktop");
}

TEST_F(desktop_associations_test, without_a_default_associations_and_declared_types_count_unless_removed) {
    entry("data_a", "added.desktop");
    entry("data_a", "removed.desktop");
    entry("data_a", "cached.desktop");
    entry("data_b", "declares.desktop", "MimeType=text/csv;application/pdf;\n");
    entry("data_b", "also.desktop", "MimeType=application/pdf;\n");
    tree.file("config_home/mimeapps.list", "[Removed Associations]\ntext/plain=removed.desktop;\n");
    tree.file("config_a/mimeapps.list", "[Added Associations]\ntext/plain=removed.desktop;added.desktop;\n");
    tree.file("data_a/applications/mimeinfo.cache", "[MIME Cache]\nimage/png=missing.desktop;cached.desktop;\n");
    EXPECT_EQ(program_for("text/plain"), "added.desktop");
    EXPECT_EQ(program_for("image/png"), "cached.desktop") << "data_a's cache";
    EXPECT_EQ(program_for("application/pdf"), "also.desktop") << "data_b has no cache: its entries, in name order";
    tree.file("config_home/mimeapps.list", "[Removed Associations]\napplication/pdf=also.desktop;declares.desktop\n");
    EXPECT_EQ(program_for("application/pdf"), "");
}

// Each place the database is read from, holding a FIFO nobody writes to, a device, or a file a byte past
// its bound, reads as no file, at once: the lookup answers as without that file, within a second of
// processor time, and names a file it left for its size; a file of its bound's size is read. The lookup
// runs in a child, so that one that blocks fails the test instead of holding it.
TEST_F(desktop_associations_test, a_fifo_a_device_or_a_file_past_its_bound_reads_as_no_file_at_once) {
    enum class kind { good, at_bound, absent, fifo, zero, urandom, too_large };
    const std::pair<kind, const char*> kinds[] = {{kind::good, "good"},         {kind::at_bound, "at its bound"},
                                                  {kind::absent, "absent"},     {kind::fifo, "fifo"},
                                                  {kind::zero, "/dev/zero"},    {kind::urandom, "/dev/urandom"},
                                                  {kind::too_large, "a byte past its bound"}};
    struct place {
        const char* path;  // below the case's folders
        std::size_t bound;
        std::string content;
        std::function<std::vector<std::string>(const std::string& case_root)> ask;
        const char* answer_with;
        const char* answer_without;
    };
    auto type_of = [](const std::string& name) {
        return [name](const std::string& root) {
            std::vector<std::string> lines{""};
            lines[0] = platform::desktop_type_of(root + "/" + name, &lines);
            return lines;
        };
    };
    auto program = [](const std::string& type) {
        return [type](const std::string&) {
            std::vector<std::string> lines{""};
            lines[0] = platform::desktop_application_for(type, &lines);
            return lines;
        };
    };
    const std::string exec = "[Desktop Entry]\nExec=/bin/true\n";
    const place places[] = {
        {"data_a/mime/globs2", table_bound, "50:application/x-plan:*.plan\n", type_of("a.plan"),
         "application/x-plan", "application/x-fallback"},
        {"data_a/mime/subclasses", table_bound, "application/x-child application/x-parent\n",
         program("application/x-child"), "viewer.desktop", ""},
        {"config_home/mimeapps.list", list_bound, "[Default Applications]\napplication/x-plan=viewer.desktop\n",
         program("application/x-plan"), "viewer.desktop", "other.desktop"},
        {"data_a/applications/mimeinfo.cache", table_bound, "[MIME Cache]\napplication/x-cached=cached.desktop;\n",
         program("application/x-cached"), "cached.desktop", "declares.desktop"},
        {"data_a/applications/shown.desktop", entry_bound, exec, program("application/x-shown"),
         "shown.desktop", "other.desktop"},
        {"data_b/applications/first.desktop", entry_bound, exec + "MimeType=application/x-scan;\n",
         program("application/x-scan"), "first.desktop", "second.desktop"},
    };
    int number = 0;
    for (const place& at : places) {
        for (const auto& [made, what] : kinds) {
            SCOPED_TRACE(std::string(at.path) + " " + what);
            const std::string prefix = "case" + std::to_string(++number) + "/";
            use_database(prefix);
            entry(prefix + "data_a", "viewer.desktop");
            entry(prefix + "data_a", "other.desktop");
            entry(prefix + "data_a", "cached.desktop");
            entry(prefix + "data_a", "declares.desktop", "MimeType=application/x-cached;\n");
            entry(prefix + "data_b", "second.desktop", "MimeType=application/x-scan;\n");
            tree.file(prefix + "data_b/mime/globs2", "40:application/x-fallback:*.plan\n");
            tree.file(prefix + "config_a/mimeapps.list",
                      "[Default Applications]\napplication/x-plan=other.desktop\napplication/x-parent=viewer.desktop\n"
                      "application/x-shown=shown.desktop;other.desktop\n");
            const std::string path = tree.path(prefix + at.path);
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            // Padded to a size by a comment: what it counts is the content alone.
            auto padded = [&](std::size_t size) { return at.content + "#" + std::string(size - at.content.size() - 2, 'x') + "\n"; };
            if (made == kind::good) tree.file(prefix + at.path, at.content);
            if (made == kind::at_bound) tree.file(prefix + at.path, padded(at.bound));
            if (made == kind::fifo) {
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            }
            if (made == kind::zero || made == kind::urandom) std::filesystem::create_symlink(what, path);
            if (made == kind::too_large) tree.file(prefix + at.path, padded(at.bound + 1));

            const std::string root = tree.path(prefix);
            child_answer answer = answer_in_child([&] { return at.ask(root); });
            ASSERT_TRUE(answer.answered) << "the lookup blocked or ran away";
            EXPECT_LT(answer.cpu_seconds, 1.0);
            const bool read = made == kind::good || made == kind::at_bound;
            EXPECT_EQ(answer.lines.at(0), read ? at.answer_with : at.answer_without);
            const bool names_it = std::any_of(answer.lines.begin() + 1, answer.lines.end(), [&](const std::string& note) {
                return note.find(path) != std::string::npos && note.find(std::to_string(at.bound)) != std::string::npos;
            });
            EXPECT_EQ(names_it, made == kind::too_large) << ::testing::PrintToString(answer.lines);
        }
    }
}

// The parents of a type are walked once each, in time that grows with the chain, and a loop of types
// ends. 100,000 types deep take about half a second of processor time on a quiet machine, reading the
// file among it: the bound leaves room for what a machine four times oversubscribed charges the same
// work, while a walk that went over the chain again for each type would run for minutes.
TEST_F(desktop_associations_test, a_long_or_looping_chain_of_parent_types_is_walked_once) {
    entry("data_a", "viewer.desktop");
    entry("data_b", "declares.desktop", "MimeType=x/unrelated;\n");
    std::string chain;
    constexpr int depth = 100'000;
    for (int i = 0; i < depth; ++i) chain += "x/t" + std::to_string(i) + " x/t" + std::to_string(i + 1) + "\n";
    ASSERT_LT(chain.size(), table_bound);
    tree.file("data_a/mime/subclasses", chain + "x/loop-a x/loop-b\nx/loop-b x/loop-c\nx/loop-c x/loop-a\nx/loop-b x/t0\n");
    tree.file("data_b/mime/subclasses", "x/loop-c x/loop-b\n");
    tree.file("config_home/mimeapps.list", "[Default Applications]\nx/t" + std::to_string(depth) + "=viewer.desktop\n");
    struct {
        const char* type;
        const char* program;
    } cases[] = {
        {"x/t0", "viewer.desktop"},       // at the chain's far end
        {"x/loop-a", "viewer.desktop"},   // through the loop into the chain
        {"x/t50000", "viewer.desktop"},
    };
    constexpr double most_cpu_seconds = 2.0;
    for (const auto& c : cases) {
        child_answer answer = answer_in_child([&] { return std::vector<std::string>{program_for(c.type)}; });
        ASSERT_TRUE(answer.answered) << c.type;
        EXPECT_LT(answer.cpu_seconds, most_cpu_seconds) << c.type;
        EXPECT_EQ(answer.lines.at(0), c.program) << c.type;
    }
    // A loop that leads to no program.
    tree.file("config_home/mimeapps.list", "");
    child_answer looped = answer_in_child([&] { return std::vector<std::string>{program_for("x/loop-a")}; });
    ASSERT_TRUE(looped.answered) << "the walk did not end";
    EXPECT_LT(looped.cpu_seconds, most_cpu_seconds);
    EXPECT_EQ(looped.lines.at(0), "");
}

// A desktop id names a file in an applications folder, a '-' standing for a subfolder; one whose
// subfolders would climb out of the folder never counts, however it is listed.
TEST_F(desktop_associations_test, an_id_that_leaves_the_applications_folders_never_counts) {
    const std::string exec = "[Desktop Entry]\nExec=/bin/true\nMimeType=application/pdf;\n";
    tree.file("outside/viewer.desktop", exec);
    tree.file("data_a/evil.desktop", exec);
    tree.folder("data_a/applications/kde4");
    entry("data_b", "other.desktop");
    const std::string ids[] = {"..-..-outside-viewer.desktop", "..-evil.desktop", "kde4-..-..-..-outside-viewer.desktop",
                               "../evil.desktop"};
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        tree.file("config_home/mimeapps.list", "[Default Applications]\napplication/pdf=" + id + "\n");
        EXPECT_EQ(program_for("application/pdf"), "");
        tree.file("config_home/mimeapps.list", "[Added Associations]\napplication/pdf=" + id + ";other.desktop\n");
        EXPECT_EQ(program_for("application/pdf"), "other.desktop");
        tree.file("data_a/applications/mimeinfo.cache", "[MIME Cache]\napplication/pdf=" + id + ";\n");
        tree.file("config_home/mimeapps.list", "");
        EXPECT_EQ(program_for("application/pdf"), "");
    }
}

// What was read is kept while its files are unchanged: asking again reads nothing (a stat a file), and
// a file added, changed or removed since is seen at the next question.
TEST_F(desktop_associations_test, an_unchanged_database_is_read_once_and_every_change_is_seen) {
    tree.file("data_a/mime/globs2", "50:application/x-plan:*.plan\n");
    tree.file("data_a/mime/subclasses", "application/x-plan application/x-base\n");
    tree.file("config_home/mimeapps.list", "[Default Applications]\ntext/plain=viewer.desktop\n");
    entry("data_a", "viewer.desktop");
    tree.file("data_a/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=viewer.desktop;\n");
    for (const char* name : {"m-first.desktop", "n-second.desktop", "o-third.desktop"})
        entry("data_b", name, "MimeType=application/x-base;\n");
    age_files(tree.root);
    wait_past_the_time_step();
    auto ask = [&] { return program_for(platform::desktop_type_of(tree.path("report.plan"))); };

    EXPECT_EQ(ask(), "m-first.desktop") << "the base type's first program in name order";
    const auto reads = platform::desktop_database_reads();
    EXPECT_EQ(ask(), "m-first.desktop");
    EXPECT_EQ(platform::desktop_database_reads(), reads) << "an unchanged database is not read again";

    entry("data_b", "a-new.desktop", "MimeType=application/x-base;\n");
    EXPECT_EQ(ask(), "a-new.desktop") << "a file added to a folder";
    age_files(tree.root);
    tree.file("data_a/applications/mimeinfo.cache", "[MIME Cache]\napplication/x-plan=viewer.desktop;\n");
    EXPECT_EQ(ask(), "viewer.desktop") << "a file changed";
    // Rewritten at once with the same size. Where file times are kept in coarse steps its time may not
    // have moved, so a file read within two seconds of its change is read again at every question.
    tree.file("data_a/applications/mimeinfo.cache", "[MIME Cache]\napplication/x-plam=viewer.desktop;\n");
    {
        // Looked at a second after the change, however long the machine took to get there.
        held_look_clock clock(change_time_ns(tree.path("data_a/applications/mimeinfo.cache")) + one_second_ns);
        EXPECT_EQ(ask(), "a-new.desktop") << "a file changed within its time's step";
        const auto fresh = platform::desktop_database_reads();
        EXPECT_EQ(ask(), "a-new.desktop");
        EXPECT_GT(platform::desktop_database_reads(), fresh) << "a file read soon after its change is read again";
    }
    std::filesystem::remove(tree.path("data_a/mime/subclasses"));
    EXPECT_EQ(ask(), "") << "a file removed";
}

// A file rewritten at its size with its modification time put back (as cp -p and touch -r do) is told
// by its change time, which no program sets: read within two seconds of that change, it is read again at
// every question, so that a second such rewrite, which the change time's grain may not show, is seen;
// read later than that, it stands. The looks are held a set time after the change, since a loaded
// machine may take any time between the test's steps.
TEST_F(desktop_associations_test, a_rewrite_whose_modification_time_is_put_back_is_read_again) {
    entry("data_a", "viewer.desktop");
    entry("data_a", "reader.desktop");
    const std::string cache = tree.path("data_a/applications/mimeinfo.cache");
    auto write_cache = [&](const std::string& program) { tree.file("data_a/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=" + program + ";\n"); };
    write_cache("viewer.desktop");
    age_files(tree.root);
    const auto an_hour_ago = std::filesystem::last_write_time(cache);
    // Rewritten in place at the same size, its modification time put back.
    auto rewrite = [&](const std::string& program) {
        write_cache(program);
        std::filesystem::last_write_time(cache, an_hour_ago);
    };

    rewrite("reader.desktop");
    const std::int64_t changed = change_time_ns(cache);
    held_look_clock clock(changed + one_second_ns);
    EXPECT_EQ(program_for("text/plain"), "reader.desktop");
    const auto reads = platform::desktop_database_reads();
    EXPECT_EQ(program_for("text/plain"), "reader.desktop");
    EXPECT_GT(platform::desktop_database_reads(), reads) << "changed a second ago, though its modification time is old";

    // Three seconds after the change every file of the database lies settled.
    clock.set(changed + 3 * one_second_ns);
    EXPECT_EQ(program_for("text/plain"), "reader.desktop");
    const auto settled = platform::desktop_database_reads();
    EXPECT_EQ(program_for("text/plain"), "reader.desktop");
    EXPECT_EQ(platform::desktop_database_reads(), settled) << "read well after its change, the file stands";

    rewrite("viewer.desktop");
    clock.set(change_time_ns(cache) + one_second_ns);
    EXPECT_EQ(program_for("text/plain"), "viewer.desktop");
}

}  // namespace
}  // namespace process_test
