// An X server (Xvfb) for one test alone, of the screen size asked for, so
// that no other test's windows are in the way; ended with the object.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace test_support {

class OwnXServer
{
public:
    explicit OwnXServer(const std::string& screen = "1280x1024x24")
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            // A test process that ends early, by a crash or Xlib's own end
            // on an error, takes its server with it: a server left running
            // would hold the test's output open and keep ctest waiting.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The number arrives with a line feed once the server is ready; the
        // pipe stays open, as the server may still write to it.
        pipe_ = fds[0];
        std::string number;
        char c = 0;
        while (read(pipe_, &c, 1) == 1 && c != '\n')
            number.push_back(c);
        if (!number.empty() && c == '\n')
            display_ = ":" + number;
    }
    ~OwnXServer()
    {
        if (pipe_ >= 0)
            close(pipe_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    int pipe_ = -1;
    std::string display_;
};

// Every test of the program on an X server of the program's own, named in
// DISPLAY: ctest runs each test in a process of its own, so no other test's
// windows (nor a window manager) share its display. The helper processes a
// test starts keep the display they are given. Registered by a test file:
//   ::testing::AddGlobalTestEnvironment(new test_support::OwnXServerEnvironment)
class OwnXServerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (std::getenv(kMark) != nullptr)
            return;
        server_ = std::make_unique<OwnXServer>();
        ASSERT_FALSE(server_->Display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server_->Display().c_str(), 1);
        setenv(kMark, server_->Display().c_str(), 1);
    }
    // The connections the tests leave open make no more requests: the
    // server may go before the program ends.
    void TearDown() override { server_.reset(); }

private:
    static constexpr const char* kMark = "TEST_OWN_X_SERVER";
    std::unique_ptr<OwnXServer> server_;
};

} // namespace test_support
