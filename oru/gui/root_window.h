// The single root of the window tree. It loads gui files as screens and
// keeps the stack of saved screens (by file name or as live windows), and it
// is where the frame enters the tree: Update turns the polled mouse and
// keyboard into events, runs the keyboard navigation and updates the tree;
// Draw draws the tree with the tooltip overlay on top. It also holds the
// keyboard focus list, the mouse capture and the overlay.
//
//   gui::RootWindow* root = core::Singleton<gui::RootWindow>::Instance();
//   root->LoadGui("data/gui/menu.xml", true);
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "oru/core/ptr.h"
#include "oru/core/singleton.h"
#include "oru/gui/container.h"
#include "oru/gui/root_services.h"
#include "oru/gui/window_list.h"
#include "oru/math/rect.h"
#include "oru/math/vector2.h"

class TiXmlDocument;
class TiXmlElement;

namespace gui {

class RootWindow : public Container, public RootServices, public core::Singleton<RootWindow>
{
public:
    // The root as the program makes it: 800 by 600 at the origin.
    RootWindow();
    explicit RootWindow(const TiXmlElement* element);
    RootWindow(const std::string& id, const math::Rect& rect);
    ~RootWindow() override;

    // Input, keyboard navigation and the tree's update; once per frame.
    void Update() override;
    // The tree, then the overlay above it.
    void Draw() override;

    // Screens. A replacing load starts a new screen; an additive one puts the
    // file's windows over the current ones and takes the file's handlers.
    // False when the screen did not load: its file cannot be read or holds
    // no gui element, or a script that its "on_load" runs stopped with an
    // error (script::Engine::NoteError). Whichever way the file was opened
    // (the pops load files too), the screen's file is reported to the
    // damaged-files channel (core::DamagedFiles), missing or with its
    // problem: a screen that does not load leaves a screen that answers
    // nothing, and only the program can tell the player.
    bool LoadGui(const std::string& file, bool replace);
    // Why a parsed gui file cannot be a screen ("not found" for no
    // document), or the empty text when it can.
    static std::string FileProblem(const TiXmlDocument* document);
    // The parsed screen file, or empty, reported as LoadGui reports it, when
    // it cannot be a screen: a caller may ask before it lets the shown
    // screen go.
    static core::ptr<TiXmlDocument> ReadScreen(const std::string& file);
    // Deletes every window, empties the texture cache and frees the page
    // space no texture holds, unless textures are held.
    void Clear();
    // While held, Clear keeps the texture cache and the page space, so a
    // screen switch can take its loading screen down and build the next
    // screen from the pictures it preloaded; the switch releases what its
    // new screen does not use once that screen stands.
    void HoldTextures(bool hold) { hold_textures_ = hold; }
    bool HoldsTextures() const { return hold_textures_; }
    void PushScreenNames();
    void PopGui();
    void PushScreen();
    void PopScreen();
    // Forgets every saved screen (windows, file lists, handler tables): a
    // screen switch starts anew, and nothing can go back to screens saved
    // before it.
    void DropSavedScreens();
    // A gui file was loaded (or the tree cleared) during this frame.
    bool IsLoading() const override { return loaded; }

    // Keyboard focus: at most one window; the list does not own it.
    void SetFocus(Window* window);
    // Also called by every window's destructor.
    void RemoveFocus(Window* window) override;
    bool HasFocus(const Window* window) const;
    void CompactFocus();

    // Mouse capture: all pointer events go to the window, measured from the
    // top-left of the rectangle.
    void SetCapture(const core::ptr<Window>& window, const math::Rect& capture_area) override;
    void ReleaseCapture();
    const core::ptr<Window>& GetCapture() const { return capture; }

    // The tooltip drawn above everything, placed at the point.
    void SetOverlay(const core::ptr<Window>& tooltip, const math::Vector2& point) override;
    void ClearOverlay() override;
    const core::ptr<Window>& GetOverlay() const { return overlay; }

    // Moves the pointer to the centre of the next or previous tab stop.
    void FocusNext();
    void FocusPrevious();
    int32_t GetCurrentTabstop() const { return current_tabstop; }

    const std::vector<std::string>& GetLoadedFiles() const { return loaded_files; }

private:
    // One entry of the focus list; a null window stands for one that left.
    // The serial tells a window that came back at the same address apart
    // from the one that left.
    struct FocusEntry
    {
        Window* window;
        uint64_t serial;
    };
    using HandlerTable = std::map<std::string, Window::Handler>;

    void InitMembers();
    void PollInput();
    // Mouse buttons go to the capture window when there is one, else to the
    // root's dispatch.
    void SendPointer(int32_t type, int32_t code, const math::Vector2& point);
    // Keyboard events go to the focus windows, or to the root's dispatch
    // when the list is empty.
    void SendKeyboard(const Event& event);
    bool HasLiveFocus() const;
    // The top of the saved handler tables becomes the root's table.
    void RestoreHandlers();
    // LoadGui's work: false when the file cannot be a screen (reported).
    bool LoadFile(const std::string& file, bool replace);

    std::array<bool, 3> button_state{};
    std::array<bool, 256> key_state{};
    bool loaded = false;
    std::deque<WindowList> saved_children;
    std::deque<HandlerTable> saved_handlers;
    std::vector<std::string> loaded_files;
    std::deque<std::vector<std::string>> saved_files;
    std::vector<FocusEntry> focus;
    int32_t current_tabstop = -1;
    core::ptr<Window> overlay;
    core::ptr<Window> capture;
    math::Rect capture_rect;

    uint64_t focus_serial_ = 0;
    // Enter and Space: whether the press was sent as a button press, so the
    // release is sent as its release.
    std::array<bool, 256> key_clicked_{};
    int update_depth_ = 0;
    bool hold_textures_ = false;
};

} // namespace gui
