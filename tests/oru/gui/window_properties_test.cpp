/*
 * Tests a window's named properties: AddProperty stores a property object under a name, and
 * GetProperty and SetProperty go through it. An unknown name reads as an UNSET value, and setting
 * it does nothing. Adding under a name that is taken drops the earlier object, and the table
 * shares ownership of the property objects it holds.
 */
#include <gtest/gtest.h>

#include "oru/core/property.h"
#include "oru/gui/window.h"

namespace {

// A window publishing "caption" through a getter and a setter.
class Captioned : public gui::Window
{
public:
    Captioned() : gui::Window("c", math::Rect())
    {
        // The property is bound to this window's getter and setter and is handed over as a raw
        // pointer, which the window's table then owns.
        AddProperty("caption", new core::Property<Captioned>(this, &Captioned::GetCaption, &Captioned::SetCaption));
    }
    Value GetCaption() const { return Value(caption); }
    void SetCaption(const Value& value) { caption = value.ToString(); }
    std::string caption;
};

// Counts its instances, to see when the table lets go of one.
class CountedProperty : public core::BaseProperty
{
public:
    CountedProperty() { ++alive; }
    ~CountedProperty() override { --alive; }
    Value Get() const override { return Value(std::string("counted")); }
    void Set(const Value&) override {}
    // The count is static, so it is shared by every instance and can show when the table frees
    // one.
    static inline int alive = 0;
};

TEST(WindowProperties, NamedPropertiesReadAndWriteThroughTheirWindow)
{
    Captioned window;
    window.SetProperty("caption", Value(std::string("Hello")));
    EXPECT_EQ(window.caption, "Hello");
    EXPECT_EQ(window.GetProperty("caption").ToString(), "Hello");

    EXPECT_EQ(window.GetProperty("texture").GetType(), Value::UNSET);
    window.SetProperty("texture", Value(std::string("x.png")));
    EXPECT_EQ(window.caption, "Hello");
}

TEST(WindowProperties, ASecondPropertyUnderANameReplacesAndReleasesTheFirst)
{
    {
        gui::Window window("w", math::Rect());
        window.AddProperty("p", new CountedProperty);
        EXPECT_EQ(CountedProperty::alive, 1);
        core::ptr<core::BaseProperty> shared(new CountedProperty);
        window.AddProperty("p", shared.get());  // joins the existing count
        // The first object has already been freed, so only the shared one is still alive.
        EXPECT_EQ(CountedProperty::alive, 1);
        EXPECT_EQ(shared.use_count(), 2);
        EXPECT_EQ(window.GetProperty("p").ToString(), "counted");
    }
    // Leaving the block destroys both the window and the test's pointer, which frees the last
    // instance.
    EXPECT_EQ(CountedProperty::alive, 0);
}

} // namespace
