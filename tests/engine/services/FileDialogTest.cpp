/*
 * Exercises a file dialog that browses a folder tree without leaving its root, and the service
 * that holds the dialog for the user interface. The fixture builds a small tree on disk, including
 * symbolic links that point outside the root. Tests walk it with enter and up, choose with select
 * and finish with confirm or cancel, which report through the two callbacks and close the dialog.
 * The service keeps one current dialog, and a fake can stand in for it that answers straight away.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Runtime.h"
#include "engine/services/FakeFileDialogs.h"
#include "engine/services/LocalFileDialogs.h"
#include "tests/support/TestWorld.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

void touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so the file is written and closed by the end of this statement
    // and is there for the next folder listing.
    std::ofstream(p) << "x";
}

struct Dialogs : ::testing::Test {
    // root and outside are built from dir, so it has to come first. They are siblings, which is
    // what makes "../Private" lead from one to the other.
    test::TempDir dir;
    fs::path root = dir / "Skins";
    fs::path outside = dir / "Private";

    void SetUp() override {
        for (const char* f : {"a.jpg", "B.PNG", "notes.txt", ".hidden.png", "Trucks/red.png", "Trucks/Old/blue.jpg"})
            touch(root / f);
        touch(outside / "secret.png");
        // Both links have names inside root but resolve to places outside it, so a check on the
        // path text alone would let them through.
        fs::create_directory_symlink(outside, root / "escape");
        fs::create_symlink(outside / "secret.png", root / "link.png");
    }

    FileDialogOptions options() const {
        FileDialogOptions o;
        // An empty extension list accepts every extension. The dialog starts on Images, where
        // ".png" in lower case must also match B.PNG.
        o.filters = {{"All files", {}}, {"Images", {".jpg", ".png"}}};
        o.defaultFilter = 1;
        o.root = root;
        return o;
    }
    // The slash marks folders, so one list comparison checks names, kinds and order together.
    static std::vector<std::string> names(const FileDialog& d) {
        std::vector<std::string> out;
        for (const auto& e : d.entries()) out.push_back(e.isFolder ? e.name + "/" : e.name);
        return out;
    }
};

}  // namespace

TEST_F(Dialogs, FiltersAndStaysInsideItsRoot) {
    int selects = 0, cancels = 0;
    std::vector<fs::path> chosen;
    FileDialog d(options(), [&](const std::vector<fs::path>& p) { ++selects; chosen = p; }, [&] { ++cancels; });
    EXPECT_EQ(d.options().title, "Load");
    EXPECT_EQ(d.options().buttonText, "Select");
    // Folders first; images only; no hidden files; nothing that leads out of the root.
    EXPECT_EQ(names(d), (std::vector<std::string>{"Trucks/", "a.jpg", "B.PNG"}));
    // Filter 0 brings back notes.txt but neither the hidden file nor the links, so those are left
    // out whatever the filter.
    d.setFilter(0);
    EXPECT_EQ(names(d), (std::vector<std::string>{"Trucks/", "a.jpg", "B.PNG", "notes.txt"}));
    d.setFilter(1);

    EXPECT_FALSE(d.canGoUp());
    EXPECT_FALSE(d.up());
    EXPECT_FALSE(d.enter("escape"));
    EXPECT_FALSE(d.enter(".."));
    EXPECT_FALSE(d.enter("a.jpg"));
    EXPECT_TRUE(d.enter("Trucks"));
    EXPECT_EQ(d.relativeFolder(), "Trucks");
    EXPECT_EQ(names(d), (std::vector<std::string>{"Old/", "red.png"}));
    EXPECT_TRUE(d.enter("Old"));
    EXPECT_EQ(d.relativeFolder(), "Trucks/Old");
    // Two folders were entered, so two calls of up lead back to the root and the third is refused.
    EXPECT_TRUE(d.up());
    EXPECT_TRUE(d.up());
    EXPECT_EQ(d.relativeFolder(), "");
    EXPECT_FALSE(d.up());

    EXPECT_FALSE(d.confirm());  // nothing chosen
    EXPECT_FALSE(d.select("Trucks"));  // folders are not files
    EXPECT_FALSE(d.select("link.png"));
    EXPECT_TRUE(d.select("B.PNG"));
    EXPECT_TRUE(d.select("a.jpg"));  // one file: the last choice
    EXPECT_EQ(d.selection(), std::vector<std::string>{"a.jpg"});
    EXPECT_TRUE(d.confirm());
    EXPECT_EQ(selects, 1);
    ASSERT_EQ(chosen.size(), 1u);
    // The callback receives a resolved path, so the expected one is resolved too; the temporary
    // folder may itself be reached through a link.
    EXPECT_EQ(chosen[0], fs::weakly_canonical(root / "a.jpg"));
    EXPECT_FALSE(d.isOpen());
    EXPECT_FALSE(d.confirm());
    d.cancel();
    EXPECT_EQ(cancels, 0);  // closed already
}

TEST_F(Dialogs, StartFolderMultipleAndCancel) {
    auto o = options();
    o.startFolder = "Trucks";
    o.multiple = true;
    int cancels = 0;
    std::vector<fs::path> chosen;
    {
        // The world is here to capture the log line. The inner scope ends it before the rest of
        // the test, which needs none.
        test::TestWorld w;
        o.startFolder = "../Private";  // outside: opens at the root instead
        FileDialog outsideStart(o, nullptr, nullptr);
        EXPECT_EQ(outsideStart.relativeFolder(), "");
        EXPECT_TRUE(w.logContains("is not a folder inside"));
    }
    // An absolute start folder is accepted as long as it lies inside the root, and it is reported
    // relative to that root.
    o.startFolder = root / "Trucks";
    FileDialog d(o, [&](const std::vector<fs::path>& p) { chosen = p; }, [&] { ++cancels; });
    EXPECT_EQ(d.relativeFolder(), "Trucks");
    d.setFilter(0);
    // This file appears after the dialog has listed the folder, so the list is refreshed before
    // the file is selected.
    touch(root / "Trucks" / "green.jpg");
    d.refresh();
    EXPECT_TRUE(d.select("red.png"));
    EXPECT_TRUE(d.select("green.jpg"));
    EXPECT_TRUE(d.select("red.png"));  // toggles off
    EXPECT_TRUE(d.select("red.png"));
    EXPECT_TRUE(d.confirm());
    // red.png was switched on, off and on again and counts once; with green.jpg that makes two.
    EXPECT_EQ(chosen.size(), 2u);

    FileDialog c(options(), nullptr, [&] { ++cancels; });
    c.cancel();
    c.cancel();
    // The counter is shared with d, so 1 also shows that confirming d did not run its cancel
    // callback.
    EXPECT_EQ(cancels, 1);
}

TEST_F(Dialogs, TheServiceKeepsOneDialogForTheUi) {
    test::TestWorld w;
    auto& svc = FileDialogService::instance();
    auto& local = w.runtime().system<LocalFileDialogs>();
    EXPECT_EQ(&svc, static_cast<FileDialogService*>(&local));
    int cancels = 0;
    svc.showLoadDialog(options(), nullptr, [&] { ++cancels; });
    ASSERT_NE(local.current(), nullptr);
    svc.showLoadDialog(options(), nullptr, nullptr);  // replaces the first, which is cancelled
    EXPECT_EQ(cancels, 1);
    local.current()->cancel();
    // The dialog is gone as soon as it is cancelled, without waiting for the next frame.
    EXPECT_EQ(local.current(), nullptr);
    w.step();

    auto fake = std::make_shared<FakeFileDialogs>();
    fake->answer = {"/picked.png"};
    FileDialogService::setInstance(fake);
    std::vector<fs::path> got;
    // The fake calls back inside showLoadDialog, so got is filled without a step.
    FileDialogService::instance().showLoadDialog(options(), [&](const auto& p) { got = p; }, nullptr);
    EXPECT_EQ(got, std::vector<fs::path>{"/picked.png"});
    EXPECT_EQ(fake->shown.at(0).filters.at(1).name, "Images");
}
