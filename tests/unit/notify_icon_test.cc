/*
 * Checks NotifyIcon against the simulated machine, which records each shell notify-icon call it
 * receives (message, flags, tip, balloon title, text and info flags) and whether an icon and its
 * window exist. The fixture exposes that record, and each test drives Show, ShowBalloon and
 * Remove, then compares the recorded calls with an expected list. The tests cover the order of
 * add, modify and delete, how texts are cut to the shell's field sizes, the absence of calls when
 * no icon exists, and a refused add that keeps the window so a later Show tries again.
 */
#include "platform/notify_icon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/sim_machine.h"

namespace platform {
namespace {

using sim::Machine;
using sim::NotifyIconCall;

class NotifyIconTest : public ::testing::Test {
 protected:
  // A member, so each test starts from a fresh simulated machine with an empty record.
  Machine machine_;
  const sim::NotifyIconRecord& record() const { return machine_.notify_icon; }
};

TEST_F(NotifyIconTest, ShowBalloonsAndRemoveReachTheShellInOrder) {
  NotifyIcon icon;
  ASSERT_TRUE(icon.Show(L"Morvanta Studio is being installed"));
  EXPECT_TRUE(icon.exists());
  EXPECT_TRUE(icon.has_window());
  EXPECT_TRUE(record().shown);
  EXPECT_TRUE(record().window);
  // The second Show still returns true, but the expected table below holds only one kNimAdd, so no
  // second add reaches the shell.
  EXPECT_TRUE(icon.Show(L"again")) << "an icon that exists is not added twice";

  icon.ShowBalloon(L"Setup", L"Copying files", false);
  icon.ShowBalloon(L"Setup failed", L"The disk is full.", true);
  icon.Remove();
  EXPECT_FALSE(icon.exists());
  EXPECT_FALSE(icon.has_window());
  EXPECT_FALSE(record().shown);
  EXPECT_FALSE(record().window);
  // The expected table holds exactly one kNimDelete, so this call must record nothing.
  icon.Remove();  // a second Remove finds nothing to do

  // One row per recorded call, in order; the last ShowBalloon argument picks kNiifError when true
  // and kNiifInfo when false, and the balloon rows share one flags value that differs from the add
  // row's.
  struct Expected {
    uint32_t message, flags;
    std::wstring tip, title, text;
    uint32_t info_flags;
  } expected[] = {
      {kNimAdd, 0x06, L"Morvanta Studio is being installed", L"", L"", 0},
      {kNimModify, 0x12, L"", L"Setup", L"Copying files", kNiifInfo},
      {kNimModify, 0x12, L"", L"Setup failed", L"The disk is full.", kNiifError},
      {kNimDelete, 0, L"", L"", L"", 0},
  };
  const std::vector<NotifyIconCall>& calls = record().calls;
  // ASSERT rather than EXPECT, so the loop never indexes past either array when the counts differ.
  ASSERT_EQ(calls.size(), std::size(expected));
  for (size_t i = 0; i < calls.size(); ++i) {
    // Tags any failure below with the index of the call that differed.
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i].message, expected[i].message);
    EXPECT_EQ(calls[i].flags, expected[i].flags);
    EXPECT_EQ(calls[i].tip, expected[i].tip);
    EXPECT_EQ(calls[i].info_title, expected[i].title);
    EXPECT_EQ(calls[i].info, expected[i].text);
    EXPECT_EQ(calls[i].info_flags, expected[i].info_flags);
  }
}

// From the table, the tip keeps at most 127 characters, the balloon title 63 and the balloon text
// 255; for example 128 given gives 127, 63 and 128, and 300 gives 127, 63 and 255.
TEST_F(NotifyIconTest, TextsAreCutToTheShellsFields) {
  struct Case {
    size_t given, kept_tip, kept_title, kept_text;
  } cases[] = {
      {0, 0, 0, 0},
      {63, 63, 63, 63},
      {64, 64, 63, 64},
      {127, 127, 63, 127},
      {128, 127, 63, 128},
      {255, 127, 63, 255},
      {300, 127, 63, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    // Clearing the record makes each case start with no calls, so the count of three below holds
    // case by case.
    machine_.notify_icon = {};
    std::wstring text(c.given, L'x');
    {
      // The inner scope ends the icon before the checks, so its destructor adds the third call.
      NotifyIcon icon;
      ASSERT_TRUE(icon.Show(text));
      icon.ShowBalloon(text, text, false);
    }
    const std::vector<NotifyIconCall>& calls = record().calls;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].tip.size(), c.kept_tip);
    EXPECT_EQ(calls[1].info_title.size(), c.kept_title);
    EXPECT_EQ(calls[1].info.size(), c.kept_text);
    EXPECT_EQ(calls[2].message, kNimDelete) << "the destructor removes the icon";
    EXPECT_FALSE(record().window);
  }
}

TEST_F(NotifyIconTest, WithoutAnIconNothingReachesTheShell) {
  {
    NotifyIcon icon;
    icon.ShowBalloon(L"Setup", L"never shown", true);
    icon.Remove();
    EXPECT_FALSE(icon.exists());
    EXPECT_FALSE(icon.has_window());
  }
  EXPECT_TRUE(record().calls.empty());
  EXPECT_FALSE(record().window);
}

// The flag makes the simulated shell refuse the add, so Show fails, yet the icon's window stays in
// place.
TEST_F(NotifyIconTest, RefusedIconKeepsTheWindowAndALaterShowTriesAgain) {
  machine_.refuse_notify_icon = true;
  NotifyIcon icon;
  EXPECT_FALSE(icon.Show(L"Setup"));
  EXPECT_FALSE(icon.exists());
  EXPECT_TRUE(icon.has_window());
  EXPECT_FALSE(record().shown);
  // Sent while no icon exists, so it records nothing; the message list below has no kNimModify.
  icon.ShowBalloon(L"Setup", L"not shown", false);

  machine_.refuse_notify_icon = false;
  EXPECT_TRUE(icon.Show(L"Setup"));
  EXPECT_TRUE(record().shown);
  icon.Remove();

  std::vector<uint32_t> messages;
  for (const NotifyIconCall& call : record().calls) messages.push_back(call.message);
  // The refused add is recorded too, which is why two kNimAdd calls come before the delete.
  EXPECT_EQ(messages, (std::vector<uint32_t>{kNimAdd, kNimAdd, kNimDelete}));
}

// After a refused add, Remove sends no kNimDelete; the only call recorded is the refused add, and
// the window is gone.
TEST_F(NotifyIconTest, RemoveAfterARefusedIconOnlyDestroysTheWindow) {
  machine_.refuse_notify_icon = true;
  NotifyIcon icon;
  EXPECT_FALSE(icon.Show(L"Setup"));
  icon.Remove();
  EXPECT_FALSE(icon.has_window());
  EXPECT_FALSE(record().window);
  ASSERT_EQ(record().calls.size(), 1u);
  EXPECT_EQ(record().calls[0].message, kNimAdd);
}

}  // namespace
}  // namespace platform
