/*
 * TextEngine is a minimal script::IEngine that keeps globals as strings and echoes code and
 * function names back as values. The tests put it behind the script::Engine singleton to check
 * that the facade forwards to whatever implementation it is given, and that it answers with empty
 * handles when it has none. SetUp and TearDown destroy the singleton, so each test starts with no
 * implementation.
 */
#include "oru/script/engine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class TextValue : public script::IValue
{
public:
    explicit TextValue(std::string text) : text_(std::move(text)) {}
    std::string ToString() override { return text_; }
    // stoi and stof throw on text that does not start with a number; these tests read numbers only
    // from numeric text.
    int ToInt() override { return std::stoi(text_); }
    float ToFloat() override { return std::stof(text_); }
    // Only the exact text "0" is false, so a float zero stored as "0.000000" would read as true.
    bool ToBool() override { return text_ != "0"; }

private:
    std::string text_;
};

// Keeps globals as text.
class TextEngine : public script::IEngine
{
public:
    std::map<std::string, std::string> globals;

    core::ptr<script::IValue> MakeValue(const std::string& text) override
    {
        return core::ptr<script::IValue>(new TextValue(text));
    }
    core::ptr<script::IValue> MakeValue(int number) override { return MakeValue(std::to_string(number)); }
    // std::to_string writes six decimals, so 0.5f is stored as "0.500000", which stof reads back
    // as 0.5.
    core::ptr<script::IValue> MakeValue(float number) override { return MakeValue(std::to_string(number)); }
    void SetGlobal(const std::string& name, const core::ptr<script::IValue>& value) override
    {
        globals[name] = value->ToString();
    }
    // operator[] inserts an empty string for an unknown name, so a missing global reads as empty
    // text and is added to the map.
    core::ptr<script::IValue> GetGlobal(const std::string& name) override { return MakeValue(globals[name]); }
    // Eval and Call echo their input, so a test can see which text reached the engine.
    core::ptr<script::IValue> Eval(const std::string& code) override { return MakeValue(code); }
    core::ptr<script::IValue> Call(const std::string& function, const core::ptr<script::IValue>&) override
    {
        return MakeValue(function);
    }
    void Reset() override {}
    int releases = 0;
    void ReleaseCollected() override { ++releases; }
};

class EngineFacadeTest : public ::testing::Test
{
protected:
    void SetUp() override { core::Singleton<script::Engine>::Destroy(); }
    void TearDown() override { core::Singleton<script::Engine>::Destroy(); }
    script::Engine* Facade() { return core::Singleton<script::Engine>::Instance(); }
};

TEST_F(EngineFacadeTest, WithoutAnEngineEveryAnswerIsEmpty)
{
    EXPECT_FALSE(Facade()->MakeValue("x"));
    EXPECT_FALSE(Facade()->MakeValue(1));
    EXPECT_FALSE(Facade()->MakeValue(1.5f));
    EXPECT_FALSE(Facade()->GetGlobal("$a"));
    EXPECT_FALSE(Facade()->Eval("1 + 1"));
    EXPECT_FALSE(Facade()->Call("f", core::ptr<script::IValue>()));
    // Setters with no implementation do nothing and must not crash.
    Facade()->SetGlobal("$a", 3);
    Facade()->SetGlobal("$a", core::ptr<script::IValue>());
    Facade()->Reset();
    Facade()->ReleaseCollected();
}

TEST_F(EngineFacadeTest, ConveniencesMakeValuesThroughTheEngineWhichOutlivesTheFacade)
{
    TextEngine engine;
    // The facade keeps only a pointer to the engine, which lives on this stack.
    Facade()->SetImplementation(&engine);
    Facade()->SetGlobal("$name", "Nemo");
    Facade()->SetGlobal("$count", 3);
    // Each convenience setter makes its value through the engine's own MakeValue, which is why
    // $count is stored as "3".
    Facade()->SetGlobal("$ratio", 0.5f);
    EXPECT_EQ(engine.globals["$name"], "Nemo");
    EXPECT_EQ(engine.globals["$count"], "3");
    EXPECT_EQ(Facade()->GetGlobal("$ratio")->ToFloat(), 0.5f);
    EXPECT_EQ(Facade()->Call("on_win", Facade()->MakeValue(1))->ToString(), "on_win");
    Facade()->ReleaseCollected();
    EXPECT_EQ(engine.releases, 1);
    core::Singleton<script::Engine>::Destroy();  // must not delete the engine
    EXPECT_EQ(engine.globals.size(), 3u);
}

} // namespace
