#include <gtest/gtest.h>

#include "oru/gui/container.h"
#include "oru/gui/window.h"
#include "tests/oru/gui/gui_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using gui_test::BuildTree;

TEST(Window, GuiXmlBecomesATreeWithUniqueIds)
{
    core::ptr<gui::Window> root = BuildTree(R"(<container id="screen" x="0" y="0" w="800" h="600">
        <container id="panel" x="100" y="50" w="200" h="100">
          <container id="ok" x="10" y="10" w="50" h="20"/>
          <container id="ok" x="70" y="10" w="50" h="20"/>
        </container>
        <handlers/>
      </container>)");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->id, "screen");
    core::ptr<gui::Window> first = root->FindChild("panel/ok");
    core::ptr<gui::Window> second = root->FindChild("panel/ok_1");
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->rect.left, 10.0f);
    EXPECT_EQ(second->rect.left, 70.0f);
}

} // namespace
