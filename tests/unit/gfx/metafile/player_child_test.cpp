// Playback in the player program, a child process within limits of the system: its picture is the one
// played here; the child's soft processor-time limit, kept by the parent itself from the picture's start
// and by the scheduler's count (system time with user time), and its memory limit hand back what was
// drawn, and a child that goes on past the processor time is killed; a child that lies, stalls, dies, is
// busy past the wall limit or is stopped from outside leaves the parent without the picture, named for
// what ended it (a failure of the player unless the picture's own doing), and is reaped; the limits
// variable only lowers limits.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "metafile_builder.h"
#include "player_stand_ins.h"
#include "process_stat.h"
#include "timing.h"
#include "platform/gfx/metafile/player_child.h"
#include "platform/image/image_codec.h"

namespace zln::test::metafile::child {
namespace {

constexpr std::uint32_t red = rgb(255, 0, 0), blue = rgb(0, 0, 255);

bytes shapes() {
    emf_builder e(120, 80);
    e.pen(1, 0, 3, blue).select(1).solid_brush(2, red).select(2);
    e.rectangle(10, 10, 70, 60).record(42, {40, 20, 110, 75});  // a rectangle and an ellipse
    return e.data();
}

// A Windows metafile that inverts the whole picture many times: seconds of drawing at a large size.
bytes inverting(int times) {
    wmf_builder w;
    w.solid_brush(red).select(0).rectangle(0, 0, 50, 50);
    for (int i = 0; i < times; ++i) w.record(0x061D, {0x0009, 0x0055, 2000, 2000, 0, 0});  // PATBLT, DSTINVERT
    return w.data();
}

mf::play_options at_size(int width, int height, int mapping_mode = 8) {
    mf::play_options options;
    options.size = {width, height};
    options.mapping_mode = mapping_mode;
    return options;
}

bool same_pixels(const img::pixel_image& a, const img::pixel_image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.color(x, y).red != b.color(x, y).red || a.color(x, y).green != b.color(x, y).green ||
                a.color(x, y).blue != b.color(x, y).blue)
                return false;
    return true;
}

TEST(PlayerChild, ThePictureIsTheOnePlayedHereAndOneChildPlaysManyInTurn) {
    mf::metafile_player_child child;
    for (const auto& [data, options] : {std::pair{shapes(), at_size(120, 80)}, std::pair{inverting(3), at_size(64, 48, 1)},
                                        std::pair{shapes(), at_size(60, 40)}}) {
        const mf::child_picture drawn = child.play(data, options);
        ASSERT_EQ(drawn.outcome, mf::child_outcome::drawn) << drawn.note;
        img::pixel_image here;
        ASSERT_TRUE(mf::play_metafile(data, options, here));
        EXPECT_TRUE(same_pixels(drawn.image, here));
    }
    EXPECT_EQ(child.play(bytes(40, 7), at_size(10, 10)).outcome, mf::child_outcome::not_drawn);
}

TEST(PlayerChild, TheImageDecoderReadsMetafilesThroughTheChild) {
    img::pixel_image decoded, here;
    std::string note;
    ASSERT_TRUE(img::decode(shapes(), img::image_format::unknown, decoded, &note)) << note;
    EXPECT_EQ(note, "");
    ASSERT_TRUE(mf::play_metafile(shapes(), at_size(120, 80), here));
    EXPECT_TRUE(same_pixels(decoded, here));
}

TEST(PlayerChild, TheChildsLimitsHandBackWhatWasDrawn) {
    mf::child_limits limits;
    limits.cpu_seconds = 1;
    mf::metafile_player_child child(limits);
    mf::play_options options = at_size(2000, 2000, 1);
    // The player's own budget out of the way: the child's limit alone stops it, by processor time
    // however long a busy machine makes it wait for a processor.
    options.limits.work = ~std::uint64_t{0};
    options.limits.cpu_seconds = 100;
    mf::child_picture cut = child.play(inverting(5000), options);
    ASSERT_EQ(cut.outcome, mf::child_outcome::drawn_in_part) << cut.note;
    EXPECT_EQ(cut.note, "it passed the processor time allowed for one picture");
    EXPECT_EQ(cut.image.width(), 2000);
    EXPECT_GE(cut.cpu_seconds, 0.9);
    EXPECT_LT(cut.cpu_seconds, 8) << "the 1-second limit stopped it, not the player's 100 s or the child's 62 s in all";
    // A new child plays the next picture.
    EXPECT_EQ(child.play(shapes(), at_size(120, 80)).outcome, mf::child_outcome::drawn);

    if (!mf::child_address_space_limited) GTEST_SKIP() << "a sanitizer's build cannot limit the child's address space";
    limits = {};
    limits.address_space = std::size_t{40} << 20;  // less than the libraries and the canvas need
    mf::metafile_player_child small(limits);
    const mf::child_picture starved = small.play(shapes(), at_size(4000, 4000));
    EXPECT_NE(starved.outcome, mf::child_outcome::drawn);
    EXPECT_TRUE(starved.image.empty() || starved.outcome == mf::child_outcome::drawn_in_part);
    EXPECT_FALSE(starved.note.empty());
}

// Cairo and pixman go on quietly past an allocation that fails, leaving a part of the picture blank: the
// player program ends such a picture as its memory limit does. Under address-space limits rising a
// megabyte at a time past the least that makes the canvas, the mask of a figure drawn with a mix mode
// (made by pixman) fails at some of them: every picture is then either whole or said to be cut for
// memory, never drawn with the figure missing.
TEST(PlayerChild, AnAllocationThatFailsInsideCairoEndsThePictureAsTheMemoryLimitDoes) {
    if (!mf::child_address_space_limited) GTEST_SKIP() << "a sanitizer's build cannot limit the child's address space";
    constexpr int side = 2048;
    wmf_builder w;
    w.record(0x0104, {6});  // SETROP2 R2_NOT: the rectangle inverts what lies under it
    w.record(0x041B, {side, side, 0, 0});  // RECTANGLE over the whole picture
    const bytes inverted = w.data();
    const mf::play_options options = at_size(side, side, 1);
    auto play_within = [&](std::size_t megabytes) {
        mf::child_limits limits;
        limits.address_space = megabytes << 20;
        return mf::metafile_player_child(limits).play(inverted, options);
    };
    // The least address space in which the canvas is made, to the megabyte.
    std::size_t low = 16, high = 512;
    ASSERT_EQ(play_within(high).outcome, mf::child_outcome::drawn);
    while (high - low > 1) {
        const std::size_t middle = (low + high) / 2;
        (play_within(middle).image.empty() ? low : high) = middle;
    }
    int cut_for_memory = 0;
    for (std::size_t megabytes = high; megabytes <= high + 12; ++megabytes) {
        SCOPED_TRACE(std::to_string(megabytes) + " MB");
        const mf::child_picture picture = play_within(megabytes);
        if (picture.outcome == mf::child_outcome::drawn) {
            const img::rgb_quad centre = picture.image.color(side / 2, side / 2);
            EXPECT_TRUE(centre.red == 0 && centre.green == 0 && centre.blue == 0) << "the inverting figure is missing";
        } else {
            EXPECT_EQ(picture.note, "it needed more memory than one picture is allowed");
            ++cut_for_memory;
        }
    }
    EXPECT_GT(cut_for_memory, 0) << "some limit lets the canvas be made but not the figure's mask";
}

// A stand-in for the player program: a shell script that answers as the text says.
struct stand_in {
    std::string path;
    explicit stand_in(const std::string& script) {
        path = (std::filesystem::temp_directory_path() / ("zln_player_stand_in_" + std::to_string(::getpid()) + ".sh")).string();
        std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    ~stand_in() { std::filesystem::remove(path); }
};

// A child that lies or crashes on its picture leaves that picture out; one that ends without an answer,
// cannot run, stalls or is still at the picture past the wall limit is a failure of the player that
// every further picture may meet. Each is reaped. Each case lowers only the limit it is about: the
// other clock limit lies far above it, so that a stand-in that a busy machine starves of a processor
// (showing no processor time for seconds) is still ended by the limit the case names.
TEST(PlayerChild, AChildThatLiesStallsOrDiesLeavesThePictureOutOrFailsAndIsReaped) {
    // An answer header: magic, status, width, height, note bytes, ending, work.
    const std::string header = "printf 'ZFAS\\000\\000\\000\\000%b'";
    const std::string no_work = "\\000\\000\\000\\000\\000\\000\\000\\000";
    constexpr auto left_out = mf::child_outcome::left_out, failed = mf::child_outcome::player_failed;
    // Limits out of the way: a case that ends by its own doing is never ended by the clock.
    constexpr int far = 60;
    struct lying_case {
        const char* name;
        std::string script;
        int stall_seconds, wall_seconds;
        mf::child_outcome outcome;
        const char* why;
    };
    for (const auto& [name, script, stall_seconds, wall_seconds, outcome, why] : {
             lying_case{"a larger picture than asked for", header + " '\\377\\377\\000\\000\\001\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000" + no_work + "'; sleep 30",
                        far, far, left_out, "its player gave an answer that does not fit what was asked"},
             lying_case{"a note past its bound", header + " '\\001\\000\\000\\000\\001\\000\\000\\000\\377\\377\\377\\000\\000\\000\\000\\000" + no_work + "'; sleep 30",
                        far, far, left_out, "its player gave an answer that does not fit what was asked"},
             lying_case{"a note cut short", header + " '\\002\\000\\000\\000\\002\\000\\000\\000\\012\\000\\000\\000\\000\\000\\000\\000" + no_work + "'; printf 'abc'",
                        far, far, failed, "its player ended without an answer (status 0)"},
             lying_case{"no answer at all", "exec sleep 30", 1, far, failed, "its player made no progress for 1 second and was ended"},
             // The wall limit whatever the child's progress: the stall limit lies above it.
             lying_case{"busy without an answer", zln_test::busy_without_answering, far, 3, failed,
                        "its player was still at the picture after 3 seconds and was stopped"},
             lying_case{"a library missing", "exit 127", far, far, failed,
                        "its player ended without an answer (status 127: it could not be run; a library it needs may be missing)"},
             lying_case{"a crash", "kill -SEGV $$", far, far, left_out, "its player failed (signal 11)"},
         }) {
        SCOPED_TRACE(name);
        stand_in program(script);
        mf::child_limits limits;
        limits.stall_seconds = stall_seconds;
        limits.wall_seconds = wall_seconds;
        mf::metafile_player_child child(limits, program.path);
        // A wait is what is tested here: room for a machine four times oversubscribed, far short of
        // the limits kept out of the way.
        const auto started = std::chrono::steady_clock::now();
        const mf::child_picture picture = child.play(shapes(), at_size(8, 8));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
        EXPECT_EQ(picture.outcome, outcome);
        EXPECT_TRUE(picture.image.empty());
        EXPECT_EQ(picture.note, why);
        EXPECT_EQ(picture.work, mf::playback_limits{}.work) << "charged all the work allowed it";
    }
    int status = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1) << "every child was reaped";
}

TEST(PlayerChild, AProgramThatCannotBeStartedIsAnInstallationFault) {
    stand_in not_executable("exit 0");
    std::filesystem::permissions(not_executable.path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    for (const auto& [program, why] : {std::pair<std::string, std::string>{"/nonexistent/zln_metafile_player", "No such file or directory"},
                                       {not_executable.path, "Permission denied"}}) {
        SCOPED_TRACE(program);
        mf::metafile_player_child child(mf::default_child_limits(), program);
        const mf::child_picture picture = child.play(shapes(), at_size(8, 8));
        EXPECT_EQ(picture.outcome, mf::child_outcome::cannot_start);
        EXPECT_EQ(picture.note, "the metafile player " + program + " cannot be started: " + why);
    }
}

// The process ids of this process's children that run the program of that name.
std::vector<pid_t> children_running(const std::string& name) {
    std::vector<pid_t> found;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream children(task.path() / "children");
        for (pid_t pid = 0; children >> pid;) {
            std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
            std::string command;
            if (std::getline(comm, command) && name.starts_with(command)) found.push_back(pid);
        }
    }
    return found;
}

long ticks_used(pid_t pid) { return zln_test::read_process_stat(pid).ticks; }

// The player child of this process once it has drawn for a while: its processor time has passed that
// many ticks.
pid_t player_past(long ticks, pid_t besides = 0) {
    pid_t found = 0;
    const bool seen = zln_test::wait_until([&] {
        for (pid_t pid : children_running("zln_metafile_player"))
            if (ticks_used(pid) >= ticks && pid != besides) found = pid;
        return found != 0;
    });
    return seen ? found : 0;
}

using zln_test::ticks_of;

// A child that something outside stops or kills while it draws is ended (a stopped one once it has
// made no progress for the stall limit), named for what ended it, not for a limit it never reached, and
// taken for a failure of the player, not of its picture.
TEST(PlayerChild, AChildStoppedOrKilledFromOutsideIsEndedAndNamedForIt) {
    for (const auto& [signal, why] : {std::pair<int, std::string>{SIGSTOP, "its player was stopped by a signal and made no progress for 1 second: it was ended"},
                                      {SIGKILL, "its player was killed from outside (signal 9: by another program, or by the system when memory ran short)"},
                                      {SIGTERM, "its player was ended from outside (signal 15)"}}) {
        SCOPED_TRACE(why);
        mf::child_limits limits;
        // The stopped child is ended by the stall limit, lowered; the others by their signal at once.
        // A drawing child shows processor time many times a second even on a machine four times
        // oversubscribed.
        if (signal == SIGSTOP) limits.stall_seconds = 1;
        mf::metafile_player_child child(limits);
        mf::play_options options = at_size(2000, 2000, 1);
        options.limits.work = ~std::uint64_t{0};
        mf::child_picture picture;
        std::thread player([&] { picture = child.play(inverting(5000), options); });
        // The signal comes once the child is drawing: it has used some processor time.
        const pid_t drawing = player_past(5);
        if (drawing) ::kill(drawing, signal);
        player.join();
        ASSERT_NE(drawing, 0);
        EXPECT_EQ(picture.outcome, mf::child_outcome::player_failed);
        EXPECT_EQ(picture.note, why);
        EXPECT_TRUE(children_running("zln_metafile_player").empty()) << "the child was reaped";
    }
}

// The parent keeps a picture's processor time itself, as the kernel counts it (system time with user
// time), whatever the child does with the kernel's own limit: it signals the child at the picture's
// limit though the child lifted the kernel's soft limit, and kills one that goes on (here ignoring the
// signal) two seconds past it. Stand-ins that spend their time reading zeros (system time) or spinning.
TEST(PlayerChild, TheParentKeepsAPicturesProcessorTimeItself) {
    constexpr const char* spending_system_time = "exec dd if=/dev/zero of=/dev/null bs=16M";
    constexpr auto left_out = mf::child_outcome::left_out;
    struct spending_case {
        const char* name;
        std::string script;
        mf::child_outcome outcome;
        const char* why;
        double least_cpu, most_cpu;
    };
    for (const auto& [name, script, outcome, why, least_cpu, most_cpu] : {
             // The signal may be the kernel's, whose count by its ticks can run a little ahead of the time
             // the child had.
             spending_case{"system time, ended by the signal", spending_system_time, left_out,
                           "its player passed the processor time allowed for one picture (2 seconds)", 1.5, 3.9},
             // It waits for the request, which comes once the picture's limits are set, then lifts its soft
             // limit to the hard one and answers the signal by ending.
             spending_case{"the kernel's limit lifted", "dd bs=1 count=1 of=/dev/null 2>/dev/null; ulimit -S -t $(ulimit -H -t); "
                                                         "trap 'exit 24' XCPU; while :; do :; done",
                           mf::child_outcome::player_failed, "its player ended without an answer (status 24)", 1.9, 3.9},
             spending_case{"the signal ignored", std::string("trap '' XCPU; ") + spending_system_time, left_out,
                           "its player passed the processor time allowed for one picture (2 seconds)", 3.9, 6},
         }) {
        SCOPED_TRACE(name);
        stand_in program(script);
        mf::child_limits limits;
        limits.cpu_seconds = 2;
        limits.total_cpu_seconds = 10;
        mf::metafile_player_child child(limits, program.path);
        const mf::child_picture picture = child.play(shapes(), at_size(8, 8));
        EXPECT_EQ(picture.outcome, outcome);
        EXPECT_EQ(picture.note, why);
        EXPECT_GE(picture.cpu_seconds, least_cpu);
        EXPECT_LT(picture.cpu_seconds, most_cpu);
    }
}

// A picture's processor time is counted from its start, as the scheduler counts it, never by the clock:
// a child stopped as it draws for longer than the picture's limit and the grace past it is charged
// nothing for the wait and draws its picture whole, pictures drawn until together they pass one
// picture's limit are each drawn whole, and a kill from outside after them is no limit of theirs.
TEST(PlayerChild, APicturesTimeIsItsOwnProcessorTime) {
    mf::play_options options = at_size(2000, 2000, 1);
    options.limits.work = ~std::uint64_t{0};
    options.limits.cpu_seconds = 100;
    const bytes picture = inverting(6);  // some tenths of a second
    mf::child_limits limits;
    limits.cpu_seconds = 2;
    mf::metafile_player_child child(limits);
    ASSERT_EQ(child.play(shapes(), at_size(120, 80)).outcome, mf::child_outcome::drawn);
    const pid_t player = player_past(0);
    ASSERT_NE(player, 0);

    mf::child_picture first;
    std::atomic<bool> played = false;
    const auto started = std::chrono::steady_clock::now();
    std::thread playing([&] {
        first = child.play(picture, options);
        played = true;
    });
    const long before = ticks_used(player);
    const bool drawing = zln_test::wait_until([&] { return ticks_used(player) >= before + ticks_of(0.03) || played; });
    ::kill(player, SIGSTOP);
    const bool stopped_at_the_picture = !played;
    std::this_thread::sleep_for(std::chrono::milliseconds(4500));  // the stop is what is tested
    ::kill(player, SIGCONT);
    playing.join();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(drawing && stopped_at_the_picture);
    ASSERT_EQ(first.outcome, mf::child_outcome::drawn) << first.note;
    EXPECT_GT(first.cpu_seconds, 0.03);
    EXPECT_LT(first.cpu_seconds, waited - 4.4) << "the stop is no processor time";

    double spent = first.cpu_seconds;
    for (int n = 2; spent <= limits.cpu_seconds && n <= 1000; ++n) {
        const mf::child_picture drawn = child.play(picture, options);
        ASSERT_EQ(drawn.outcome, mf::child_outcome::drawn) << "picture " << n << ": " << drawn.note;
        spent += drawn.cpu_seconds;
    }
    ASSERT_GT(spent, limits.cpu_seconds) << "the pictures together passed one picture's limit";

    mf::child_picture killed;
    std::thread player_thread([&] { killed = child.play(inverting(50000), options); });
    const pid_t drawing_long = player_past(ticks_of(spent) + 5);
    if (drawing_long) ::kill(drawing_long, SIGKILL);
    player_thread.join();
    ASSERT_NE(drawing_long, 0);
    EXPECT_EQ(killed.outcome, mf::child_outcome::player_failed);
    EXPECT_EQ(killed.note, "its player was killed from outside (signal 9: by another program, or by the system when memory ran short)");
}

// A host that ignores SIGCHLD has its children reaped by the system, so the reaping reports nothing:
// a picture cut by its limit is still charged the processor time the last reading of the child showed.
TEST(PlayerChild, AHostThatIgnoresChildSignalsIsChargedWhatTheChildUsed) {
    struct ignoring_scope {
        struct sigaction before {};
        ignoring_scope() {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            ::sigaction(SIGCHLD, &ignore, &before);
        }
        ~ignoring_scope() { ::sigaction(SIGCHLD, &before, nullptr); }
    } ignoring;
    mf::child_limits limits;
    limits.cpu_seconds = 1;
    mf::metafile_player_child child(limits);
    mf::play_options options = at_size(2000, 2000, 1);
    options.limits.work = ~std::uint64_t{0} >> 1;
    options.limits.cpu_seconds = 100;
    const mf::child_picture cut = child.play(inverting(5000), options);
    ASSERT_EQ(cut.outcome, mf::child_outcome::drawn_in_part) << cut.note;
    EXPECT_GE(cut.cpu_seconds, 0.7);
    EXPECT_EQ(cut.work, options.limits.work) << "a picture its limit cut is charged all the work allowed it";
    EXPECT_EQ(child.play(shapes(), at_size(120, 80)).outcome, mf::child_outcome::drawn);
}

// The limits variable may lower a limit and never raise one: a value past the limit, out of range or
// no number leaves the limit as it was.
TEST(PlayerChild, TheLimitsVariableOnlyLowersLimits) {
    const mf::child_limits preset;
    struct limits_case {
        const char* text;
        std::size_t memory_mb;
        int cpu, stall, wall, total_cpu;
    };
    const int p_cpu = preset.cpu_seconds, p_stall = preset.stall_seconds, p_wall = preset.wall_seconds,
              p_total = preset.total_cpu_seconds;
    const std::size_t p_mb = preset.address_space >> 20;
    for (const auto& [text, memory_mb, cpu, stall, wall, total_cpu] : {
             limits_case{"memory_mb=100,cpu_s=2,stall_s=3,wall_s=4,total_cpu_s=5", 100, 2, 3, 4, 5},
             limits_case{"memory_mb=99999999999999999", p_mb, p_cpu, p_stall, p_wall, p_total},
             // Megabytes whose bytes wrap round to 100 MB, and megabytes past the limit in megabytes
             // but not in bytes.
             limits_case{"memory_mb=17592186044516", p_mb, p_cpu, p_stall, p_wall, p_total},
             limits_case{"memory_mb=1000", p_mb, p_cpu, p_stall, p_wall, p_total},
             limits_case{"memory_mb=18446744073709551615,cpu_s=99999999999", p_mb, p_cpu, p_stall, p_wall, p_total},
             limits_case{"cpu_s=1000,stall_s=1000,wall_s=100000,total_cpu_s=1000", p_mb, p_cpu, p_stall, p_wall, p_total},
             limits_case{"cpu_s=-1,stall_s=0,wall_s=2x,total_cpu_s= 3,memory_mb=", p_mb, p_cpu, p_stall, p_wall, p_total},
             limits_case{"cpu_s=2,cpu_s=5,,nonsense,=4", p_mb, 2, p_stall, p_wall, p_total},
         }) {
        SCOPED_TRACE(text);
        ::setenv("ZLN_TEST_METAFILE_CHILD_LIMITS", text, 1);
        const mf::child_limits limits = mf::default_child_limits();
        ::unsetenv("ZLN_TEST_METAFILE_CHILD_LIMITS");
        EXPECT_EQ(limits.address_space, memory_mb << 20);
        EXPECT_EQ(limits.cpu_seconds, cpu);
        EXPECT_EQ(limits.stall_seconds, stall);
        EXPECT_EQ(limits.wall_seconds, wall);
        EXPECT_EQ(limits.total_cpu_seconds, total_cpu);
    }
}

}  // namespace
}  // namespace zln::test::metafile::child
