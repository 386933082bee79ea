// Folders packed and unpacked through 7z; archives whose members would land outside the folder refused.
#include "zln/foundation/files/zip_archive.h"

#include "platform/process/child_process.h"
#include "process_test_support.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/files/zip_file.h"

namespace process_test {
namespace {

namespace fs = std::filesystem;

// Packs real folder trees into zip archives, unpacks them again and judges the outcome from three
// sides: the return value, the files on disk and the log lines and errors held in capture.
// Successful round trips are compared with diff, while refused archives must leave the old
// target's files as they were. Hostile or damaged archives are made by hand, by python3 or by tar,
// because packing a folder would not yield them. Loops over bad archives clear capture at the
// start of each pass, so an error can only come from the case at hand.
class zip_archive_test : public process_fixture {
protected:
    // A small tree with what packing must keep: nesting, blanks, a hidden file, an empty folder, bytes.
    std::string make_fixture_tree(const std::string& where) {
        tree.file(where + "/top.txt", "top\r\n");
        tree.file(where + "/.hidden", "dot");
        tree.file(where + "/Sub Folder/Nested File.TXT", "nested");
        // The length is given because the text begins with a zero byte; built from the bare
        // literal, the string would end there and the file would be empty.
        tree.file(where + "/Sub Folder/deeper/bytes.bin", std::string("\0\x01\xff\x80", 4));
        tree.folder(where + "/empty");
        return tree.path(where);
    }
    // Answers diff's own exit status: 0 for equal trees, 1 for a difference, 2 when diff itself
    // failed. Tests that expect a difference ask for exactly 1, so a missing folder does not pass
    // as one. An empty folder present on one side only counts as a difference.
    static int diff_trees(const std::string& a, const std::string& b) {
        auto r = zln::platform::start_process({"diff", "-r", a, b});
        r.child.wait_for_exit(-1);
        return r.child.exit_status();
    }
};

TEST_F(zip_archive_test, a_tree_packed_and_unpacked_comes_back_the_same) {
    std::string source = make_fixture_tree("source");
    std::string zip = tree.path("packed.zip");
    ASSERT_TRUE(zln::create_zip_file_from_folder(source, zip));
    std::string target = tree.path("target");
    ASSERT_TRUE(zln::create_folder_from_zip_file(zip, target));
    EXPECT_EQ(diff_trees(source, target), 0);
    EXPECT_TRUE(capture.has_line("PROCESS ENDED: create_folder_from_zip_file: exit status 0"));

    // The folder's content is packed, not the folder; members are found in another letter case.
    zln::cl_zip_file reader;
    ASSERT_EQ(reader.open_zip(zip, false, ""), 0);
    EXPECT_EQ(reader.open_member("sub folder\\NESTED FILE.txt", false, ""), 0);
    EXPECT_EQ(std::string(reader.member_data().begin(), reader.member_data().end()), "nested");
    // Members are named relative to the packed folder, so top.txt exists but source/top.txt does
    // not.
    EXPECT_EQ(reader.open_member("source/top.txt", false, ""), -1);
}

TEST_F(zip_archive_test, unpacking_empties_the_folder_first_and_packing_replaces_the_old_archive) {
    std::string zip = tree.path("packed.zip");
    ASSERT_TRUE(zln::create_zip_file_from_folder(make_fixture_tree("first"), zip));
    tree.file("second/only_here.txt", "2");
    // Packs onto the same path as the first archive. The 7z command "a" adds to an archive that
    // already exists, so running it directly on the old file would keep top.txt in it.
    ASSERT_TRUE(zln::create_zip_file_from_folder(tree.path("second"), zip));
    zln::cl_zip_file reader;
    ASSERT_EQ(reader.open_zip(zip, true, ""), 0);
    EXPECT_EQ(reader.open_member("top.txt", true, ""), -1) << "nothing of the old archive survives";
    EXPECT_EQ(reader.open_member("only_here.txt", true, ""), 0);
    reader.close();

    tree.file("target/stale.txt", "old");
    tree.file("target/old folder/stale.txt", "old");
    ASSERT_TRUE(zln::create_folder_from_zip_file(zip, tree.path("target")));
    // Unpacking removes the stale files but leaves "old folder" behind empty, and diff reports
    // that as 1. The status alone would also fit a missing file, so the next three checks settle
    // which files are there.
    EXPECT_EQ(diff_trees(tree.path("second"), tree.path("target")), 1) << "only the emptied folder is left";
    EXPECT_FALSE(std::filesystem::exists(tree.path("target/stale.txt")));
    EXPECT_FALSE(std::filesystem::exists(tree.path("target/old folder/stale.txt")));
    EXPECT_TRUE(std::filesystem::exists(tree.path("target/only_here.txt")));
}

TEST_F(zip_archive_test, members_that_would_land_outside_the_folder_are_refused_before_anything_is_touched) {
    // Each list ends with the member that must cause the refusal, which is why failures are
    // labelled with entries.back(). The harmless fine.txt comes first so that looking at the first
    // member alone is not enough. "sub/../../escape.txt" goes down one folder and up two, ending
    // beside the target. In the last list, mode 0120777 marks a symbolic link to tree.root,
    // through which link/escape.txt would be written there.
    const std::vector<std::vector<zip_entry>> hostile = {
        {{"fine.txt", "x"}, {"../escape.txt", "x"}},
        {{"sub/../../escape.txt", "x"}},
        {{"..\\escape.txt", "x"}},
        {{"/tmp/escape.txt", "x"}},
        {{"C:\\escape.txt", "x"}},
        {{"link", tree.root, 0120777}, {"link/escape.txt", "x"}},
    };
    // The target sits one level down in box, so a member that climbs out with a single ".." would
    // land at box/escape.txt, still inside the test's tree where it can be looked for.
    std::string target = tree.folder("box/target");
    tree.file("box/target/keep.txt", "mine");
    for (const auto& entries : hostile) {
        capture.clear();
        std::string zip = tree.path("hostile.zip");
        write_zip(zip, entries);
        EXPECT_FALSE(zln::create_folder_from_zip_file(zip, target)) << entries.back().name;
        EXPECT_EQ(capture.error_kind("Cannot unpack " + zip + ": "), 2) << entries.back().name;
        EXPECT_EQ(zln_test::read_bytes(target + "/keep.txt"), "mine") << "the folder was not emptied";
        EXPECT_FALSE(std::filesystem::exists(tree.path("box/escape.txt")));
        EXPECT_FALSE(std::filesystem::exists(tree.path("escape.txt")));
        EXPECT_FALSE(std::filesystem::exists(target + "/link"));
    }
    // Two dots inside a longer name are harmless: none of a..b, ..c and x.. is the parent folder.
    // A check that searched the path for ".." instead of comparing whole components would refuse
    // this archive.
    write_zip(tree.path("not_hostile.zip"), {{"a..b/..c/x..", "fine"}});
    EXPECT_TRUE(zln::create_folder_from_zip_file(tree.path("not_hostile.zip"), target));
    EXPECT_EQ(zln_test::read_bytes(target + "/a..b/..c/x.."), "fine");
}

TEST_F(zip_archive_test, a_bad_archive_is_refused_and_leaves_the_target_as_it_was) {
    std::string good = tree.path("good.zip");
    ASSERT_TRUE(zln::create_zip_file_from_folder(make_fixture_tree("source"), good));
    std::string good_bytes = zln_test::read_bytes(good);

    std::string corrupt = good_bytes;  // the members' bytes damaged, the directory intact
    // Changes every seventh byte from offset 40 up to the middle. XOR with a non-zero value always
    // alters the byte, and the length and the zip signature at the start stay as they were.
    for (std::size_t at = 40; at < corrupt.size() / 2; at += 7) corrupt[at] = static_cast<char>(corrupt[at] ^ 0x5a);
    tree.file("payload/inner.txt", "from the tar");
    auto tar = zln::platform::start_process({"tar", "-cf", tree.path("plain.tar"), "-C", tree.path("payload"), "inner.txt"});
    // The tar file is read just below, so tar must have ended first.
    tar.child.wait_for_exit(-1);
    // Plain joining leaves the zip's stored offsets counting from the zip's own first byte, so
    // they are short by the length of the tar in front.
    std::string tar_then_zip = zln_test::read_bytes(tree.path("plain.tar")) + good_bytes;
    // A tar file with a zip appended whose offsets count from the file's start: a zip to libzip, a tar
    // to 7z.
    fs::copy_file(tree.path("plain.tar"), tree.path("polyglot.zip"));
    // Append mode on a file that is not a zip adds a new archive at its end. Both halves hold a
    // member inner.txt, "from the tar" in one and "zip" in the other, so two readers could see
    // different content under one name.
    auto append = zln::platform::start_process(
        {"python3", "-c", "import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'a') as z: z.writestr('inner.txt', 'zip')",
         tree.path("polyglot.zip")});
    append.child.wait_for_exit(-1);
    ASSERT_EQ(append.child.exit_status(), 0);
    // Here the link itself must be enough for a refusal: unlike the hostile list with a link, no
    // later member is written through it.
    write_zip(tree.path("linked.zip"), {{"fine.txt", "x"}, {"link", "/etc/passwd", 0120777}});

    // Half of good_bytes loses the end of the file, where a zip keeps its directory. The polyglot
    // and linked archives are read back as bytes so that the loop can write all cases the same way
    // under bad/.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"corrupt.zip", corrupt},
        {"truncated.zip", good_bytes.substr(0, good_bytes.size() / 2)},
        {"tar_then_zip.zip", tar_then_zip},
        {"polyglot.zip", zln_test::read_bytes(tree.path("polyglot.zip"))},
        {"garbage.zip", "this is no archive at all"},
        {"linked.zip", zln_test::read_bytes(tree.path("linked.zip"))},
    };
    std::string target = tree.folder("box/target");
    tree.file("box/target/keep.txt", "mine");
    tree.file("box/target/old/deep.txt", "old");
    for (const auto& [name, bytes] : bad) {
        capture.clear();
        std::string zip = tree.file("bad/" + name, bytes);
        EXPECT_FALSE(zln::create_folder_from_zip_file(zip, target)) << name;
        EXPECT_EQ(capture.error_kind("Cannot unpack " + zip + ": "), 2) << name;
        // For this case the reason matters too: it must be refused for its type, not for some
        // error met while unpacking.
        if (name == "polyglot.zip") {
            EXPECT_EQ(capture.error_kind("not a zip file"), 2) << capture.errors.at(0).second;
        }
        EXPECT_EQ(zln_test::read_bytes(target + "/keep.txt"), "mine") << name;
        EXPECT_EQ(zln_test::read_bytes(target + "/old/deep.txt"), "old") << name;
        // The target is the only thing put in box, so a temporary folder left beside it would show
        // up in this listing.
        std::vector<std::string> box;
        for (const auto& e : fs::directory_iterator(tree.path("box"))) box.push_back(e.path().filename().string());
        EXPECT_EQ(box, std::vector<std::string>{"target"}) << name << ": no unpacking folder is left";
    }

    ASSERT_TRUE(zln::create_folder_from_zip_file(good, target));
    EXPECT_EQ(diff_trees(tree.path("source"), target), 1) << "only the emptied old folder is left over";
    EXPECT_FALSE(fs::exists(target + "/keep.txt"));
    EXPECT_EQ(zln_test::read_bytes(target + "/Sub Folder/Nested File.TXT"), "nested");
}

// An archive whose members unpack to far more than it holds is refused from its listing, before 7z
// runs: past the size limit, or past the ratio of unpacked to packed size.
TEST_F(zip_archive_test, a_zip_bomb_is_refused_before_unpacking_and_leaves_the_target_as_it_was) {
    // One small member whose listed size is then made the bomb's.
    auto bomb = [&](const std::string& name, unsigned long long listed) {
        // Stores 64 bytes uncompressed, then overwrites the unpacked size in both places a zip
        // keeps it: offset 22 of the local header and offset 24 of the directory entry. The packed
        // size stays 64. The field has four bytes, so listed must stay below 4 GiB or the script
        // fails.
        std::string zip = tree.path(name);
        auto made = zln::platform::start_process(
            {"python3", "-c",
             "import sys, struct, zipfile\n"
             "with zipfile.ZipFile(sys.argv[1], 'w') as z: z.writestr('zeros.bin', b'0' * 64)\n"
             "data = bytearray(open(sys.argv[1], 'rb').read())\n"
             "size = struct.pack('<I', int(sys.argv[2]))\n"
             "data[22:26] = size\n"
             "at = data.find(b'PK\\x01\\x02')\n"
             "data[at + 24:at + 28] = size\n"
             "open(sys.argv[1], 'wb').write(data)\n",
             zip, std::to_string(listed)});
        made.child.wait_for_exit(-1);
        EXPECT_EQ(made.child.exit_status(), 0);
        return zip;
    };
    struct bomb_case {
        const char* name;
        unsigned long long listed;
        const char* why;
    };
    // 0xC0000000 is 3221225472, above the limit of 2147483648. 100 << 20 is 104857600, well below
    // that limit, so only the ratio can refuse it: the archive is under a kilobyte, and 1000 times
    // that is about a million.
    const bomb_case cases[] = {
        {"over_the_limit.zip", 0xC0000000ull, "bytes, more than the limit of 2147483648 bytes"},
        {"over_the_ratio.zip", 100ull << 20, "more than 1000 times its size of"},
    };
    std::string target = tree.folder("box/target");
    tree.file("box/target/keep.txt", "mine");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        capture.clear();
        std::string zip = bomb(c.name, c.listed);
        EXPECT_FALSE(zln::create_folder_from_zip_file(zip, target));
        // The message must quote the forged size, which shows that it came from the listing and
        // not from the 64 bytes really stored.
        EXPECT_EQ(capture.error_kind("Cannot unpack " + zip + ": its members unpack to " + std::to_string(c.listed)), 2);
        EXPECT_EQ(capture.error_kind(c.why), 2);
        EXPECT_FALSE(capture.has_line("create_folder_from_zip_file: exit status")) << "7z never ran";
        EXPECT_EQ(zln_test::read_bytes(target + "/keep.txt"), "mine");
        std::vector<std::string> box;
        for (const auto& e : fs::directory_iterator(tree.path("box"))) box.push_back(e.path().filename().string());
        EXPECT_EQ(box, std::vector<std::string>{"target"}) << "no unpacking folder is made";
    }
    // A normal archive still unpacks.
    std::string lines;
    // Varied numbers compress well, yet nowhere near 1000 to 1, so this archive must pass both
    // rules.
    for (int n = 0; n < 50000; ++n) lines += std::to_string(n * 7919) + "\n";
    tree.file("source/lines.txt", lines);
    ASSERT_TRUE(zln::create_zip_file_from_folder(tree.path("source"), tree.path("normal.zip")));
    EXPECT_TRUE(zln::create_folder_from_zip_file(tree.path("normal.zip"), target));
    EXPECT_EQ(zln_test::read_bytes(target + "/lines.txt"), lines);
}

TEST_F(zip_archive_test, missing_inputs_and_a_missing_7z_give_false) {
    EXPECT_FALSE(zln::create_folder_from_zip_file(tree.path("none.zip"), tree.path("t")));
    EXPECT_TRUE(capture.has_line("ZIP FILE does_file_exist: " + tree.path("none.zip")));
    EXPECT_EQ(capture.error_kind("'ZIP FILE' does not exist: " + tree.path("none.zip")), 2);
    EXPECT_FALSE(zln::create_zip_file_from_folder(tree.path("no folder"), tree.path("x.zip")));
    EXPECT_TRUE(capture.has_line("Folder does_file_exist: " + tree.path("no folder")));

    zln::set_edition_text(zln::edition_field::display_name, "Tarnplan Pro");
    // This test puts no 7z into stub_bin, so with PATH reduced to it the search cannot find an
    // installed one.
    env.set("PATH", stub_bin);
    // The source has to exist, or packing would already fail on the missing folder and never look
    // for 7z.
    tree.folder("src");
    EXPECT_FALSE(zln::create_zip_file_from_folder(tree.path("src"), tree.path("x.zip")));
    std::string beside = zln::get_7Zip();
    EXPECT_EQ(capture.error_kind("Cannot locate 7z: " + beside + ". Please reinstall: Tarnplan Pro"), 2);
    EXPECT_FALSE(std::filesystem::exists(tree.path("x.zip")));
}

TEST_F(zip_archive_test, a_failed_7z_run_answers_false_and_keeps_the_old_archive) {
    write_program(stub_bin + "/7z", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + tree.path("7z.args") +
                                        "'\npwd >> '" + tree.path("7z.args") + "'\nexit 2\n");
    std::string zip = tree.file("old.zip", "old archive");
    std::string source = tree.folder("src");
    EXPECT_FALSE(zln::create_zip_file_from_folder(source, zip));
    EXPECT_TRUE(capture.has_line("PROCESS ENDED: create_zip_file_from_folder: exit status 2"));
    EXPECT_EQ(capture.error_kind("Cannot write the zip file: " + zip + ": 7z failed (exit status 2)"), 2);
    EXPECT_EQ(zln_test::read_bytes(zip), "old archive");
    std::string args = zln_test::read_bytes(tree.path("7z.args"));
    // The scratch folder's name has a varying part, so the text is checked on either side of it.
    // The new archive is built as new.zip in a scratch folder beside the old one, and the source
    // is passed with "/." to pack its content.
    EXPECT_EQ(args.substr(0, args.find("/.zln-pack-")), "[a]\n[-tzip]\n[-y]\n[" + tree.root);
    EXPECT_NE(args.find("/new.zip]\n[" + source + "/.]\n"), std::string::npos) << args;
    // Only names ending in .zip or starting with .zln are collected, so the source folder and the
    // argument record do not disturb the comparison.
    EXPECT_EQ(std::vector<std::string>(1, "old.zip"), [&] {
        std::vector<std::string> names;  // the scratch folder is gone again
        for (const auto& e : std::filesystem::directory_iterator(tree.root))
            if (e.path().extension() == ".zip" || e.path().filename().string().rfind(".zln", 0) == 0)
                names.push_back(e.path().filename().string());
        return names;
    }());
}

}  // namespace
}  // namespace process_test
