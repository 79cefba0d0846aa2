/*
 * Drives the real SDL window, input and rendering path from end to end. Hand-built SDL events go
 * into SDL's queue, PumpEvents turns them into pause, quit and pointer input, and a following
 * frame makes the pointer state readable through Input. Expected positions come from the picture
 * rectangle, the part of the window the game's screen occupies between its black bars. The last
 * two tests follow the image outwards instead, into a letterboxed target and into a screenshot
 * file.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>

#include <vector>

#include "GfxTestSupport.h"
#include "engine/core/Application.h"
#include "engine/gfx/Presenter.h"
#include "engine/input/Input.h"

using Engine::Rect;
using Engine::Vector2;
using Engine::Window;

namespace {

// Keeps the calls in order, so a repeated pause or resume shows up as an extra entry.
class PauseRecorder : public Engine::Component {
public:
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

class GfxWindowTest : public Testing::GfxFixture {
protected:
    Window& window() { return *Window::Current(); }
    // Only queues the event; nothing reacts until PumpEvents runs. The window ID addresses it to
    // the fixture's window.
    void PushWindowEvent(Uint8 kind) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(window().native());
        event.window.event = kind;
        SDL_PushEvent(&event);
    }
    // Fills the button member of the event union, so type must be one of the mouse button events.
    // x and y are window points counted from the top left.
    void PushMouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(window().native());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
};

}  // namespace

TEST(GfxWindowMapping, WindowPointsMapToScreenPixelsThroughThePictureRectangle) {
    struct Case {
        Vector2 window;    // origin top-left
        Vector2 expected;  // screen pixels, origin bottom-left
    };
    // A 1080 × 2340 screen shown in a 540 × 1170 window (drawable twice as large, as on
    // a high-density desktop) and, letterboxed, in a window 200 points wider.
    const Vector2 screen{1080, 2340};
    // The picture fills the window here, so x doubles and y doubles and flips: (270, 585) gives
    // 270 * 2 = 540 and 2340 - 585 * 2 = 1170.
    for (const Case& c :
         {Case{{0, 0}, {0, 2340}}, Case{{540, 1170}, {1080, 0}}, Case{{270, 585}, {540, 1170}}}) {
        // The arguments are the point, the window size in points, the drawable size in pixels, the
        // picture rectangle in drawable pixels and the screen size.
        const Vector2 p = Window::WindowToScreen(c.window, {540, 1170}, {1080, 2340},
                                                 Rect(0, 0, 1080, 2340), screen);
        EXPECT_NEAR(p.x, c.expected.x, 0.01f);
        EXPECT_NEAR(p.y, c.expected.y, 0.01f);
    }
    // The bars are (740 - 540) / 2 = 100 points wide and come off x before scaling: (370 - 100) *
    // 2 = 540. A point inside a bar is not clamped, so x = 50 gives (50 - 100) * 2 = -100.
    for (const Case& c : {Case{{100, 0}, {0, 2340}}, Case{{370, 585}, {540, 1170}},
                          Case{{50, 585}, {-100, 1170}}}) {
        const Vector2 p = Window::WindowToScreen(c.window, {740, 1170}, {740, 1170},
                                                 Rect(100, 0, 540, 1170), screen);
        EXPECT_NEAR(p.x, c.expected.x, 0.01f);
        EXPECT_NEAR(p.y, c.expected.y, 0.01f);
    }
}

TEST_F(GfxWindowTest, FocusAndMinimisingPauseAndResumeOnceEach) {
    auto& recorder = Create("recorder").AddComponent<PauseRecorder>();
    struct Step {
        Uint8 event;
        bool paused;
    };
    // Each step builds on the one before. Gaining focus while still minimised must not resume;
    // only the restore does, and the focus event after it changes nothing.
    for (const Step& s :
         {Step{SDL_WINDOWEVENT_FOCUS_LOST, true}, Step{SDL_WINDOWEVENT_MINIMIZED, true},
          Step{SDL_WINDOWEVENT_FOCUS_GAINED, true}, Step{SDL_WINDOWEVENT_RESTORED, false},
          Step{SDL_WINDOWEVENT_FOCUS_GAINED, false}}) {
        PushWindowEvent(s.event);
        window().PumpEvents(world());
        EXPECT_EQ(world().applicationPaused(), s.paused);
        EXPECT_EQ(Engine::Application::isFocused(), !s.paused);
    }
    // Five events, but only two changes of state reach the component.
    EXPECT_EQ(recorder.calls, (std::vector<bool>{true, false}));
}

TEST_F(GfxWindowTest, ClosingTheWindowAsksTheApplicationToQuit) {
    EXPECT_FALSE(Engine::Application::quitRequested());
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    window().PumpEvents(world());
    EXPECT_TRUE(Engine::Application::quitRequested());
}

TEST_F(GfxWindowTest, MouseButtonsReachThePointerInScreenPixels) {
    // The 64 × 64 test window shows the 120 × 200 screen in a centred 38 × 64 rectangle.
    const Rect present = window().PresentRect(kWidth, kHeight);
    // The scale is 64 / 200 = 0.32, so the width is 120 * 0.32 = 38.4, cut to 38, and the left bar
    // is (64 - 38) / 2 = 13. The positions below rest on these numbers, hence the assert.
    ASSERT_EQ(present, Rect(13, 0, 38, 64));
    PushMouse(SDL_MOUSEBUTTONDOWN, 32, 16);
    window().PumpEvents(world());
    // Pumping only hands the press to the input system; the frame turns it into the button state
    // read below.
    Frames(1);
    EXPECT_TRUE(Engine::Input::GetMouseButtonDown(0));
    const Engine::Vector3 p = Engine::Input::mousePosition();
    // (32 - 13) / 38 * 120 = 60, and in the next line (64 - 16) / 64 * 200 = 150, since screen y
    // runs upwards.
    EXPECT_NEAR(p.x, (32 - 13) / 38.0f * kWidth, 0.01f);
    EXPECT_NEAR(p.y, (64 - 16) / 64.0f * kHeight, 0.01f);
    PushMouse(SDL_MOUSEBUTTONUP, 32, 16);
    window().PumpEvents(world());
    Frames(1);
    EXPECT_TRUE(Engine::Input::GetMouseButtonUp(0));
}

TEST_F(GfxWindowTest, FingersBecomeTouchesAndTheFirstDrivesThePointer) {
    // Unlike mouse events, SDL finger events carry positions as fractions from 0 to 1, which have
    // to be scaled by the window's size first.
    auto push = [&](Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.windowID = SDL_GetWindowID(window().native());
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;  // fractions of the window
        event.tfinger.y = y;
        SDL_PushEvent(&event);
    };
    // In a window of 64 points this is (32, 16), the same point the mouse test presses.
    push(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    window().PumpEvents(world());
    Frames(1);
    ASSERT_EQ(Engine::Input::touchCount(), 1);
    EXPECT_TRUE(Engine::Input::GetMouseButtonDown(0));
    EXPECT_NEAR(Engine::Input::mousePosition().x, (32 - 13) / 38.0f * kWidth, 0.01f);
    EXPECT_NEAR(Engine::Input::mousePosition().y, 0.75f * kHeight, 0.01f);
    // Both events land in one frame. If finger 8 steered, y would be 0.9 * 200 = 180 instead of
    // 100.
    push(SDL_FINGERDOWN, 8, 0.1f, 0.1f);
    push(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    window().PumpEvents(world());
    Frames(1);
    EXPECT_EQ(Engine::Input::touchCount(), 2);
    EXPECT_NEAR(Engine::Input::mousePosition().y, 0.5f * kHeight, 0.01f)
        << "the second finger does not steer";
    // Finger 8 is still down, yet lifting the first finger alone releases the button.
    push(SDL_FINGERUP, 7, 0.5f, 0.5f);
    window().PumpEvents(world());
    Frames(1);
    EXPECT_TRUE(Engine::Input::GetMouseButtonUp(0));
}

TEST_F(GfxWindowTest, TheFrameIsShownLetterboxedInTheWindowsShape) {
    MakeCamera();
    // The quad covers the whole view, so a pixel that is not green in the window image belongs to
    // a bar.
    MakeBody(Engine::PrimitiveType::Quad, {0, 0, 0}, {40, 40, 1}, Unlit(Engine::Color::green));
    Draw();
    // A window wider than the screen's shape: black bars left and right.
    Engine::RenderTarget windowImage;
    windowImage.Ensure(200, 200, 1, false);
    // The screen's 120 × 200 shape centred in 200 × 200 leaves bars of 40, so the picture spans
    // columns 40 to 159. The samples below sit just either side of both edges.
    const Rect present{40, 0, 120, 200};
    renderer().Present(windowImage.framebuffer(), 200, 200, present);
    const Engine::PixelImage shown = windowImage.ReadPixels();
    for (const auto& [x, green] : std::vector<std::pair<int, bool>>{
             {5, false}, {38, false}, {42, true}, {100, true}, {157, true}, {162, false}})
        EXPECT_EQ(shown.Pixel(x, 100).g > 200, green) << "x = " << x;
}

TEST_F(GfxWindowTest, ThePresenterDrawsEachFrameAndSavesTheLastAtThePhonesSize) {
    MakeCamera();
    MakeBody(Engine::PrimitiveType::Quad, {0, 0, 0}, {40, 40, 1}, Unlit(Engine::Color::green));
    Engine::Presenter::Options options;
    options.screenshotWidth = 240;
    options.screenshotHeight = 400;
    auto owned = std::make_unique<Engine::Presenter>(world(), options);
    // Taken before ownership moves to the world; moving the unique_ptr leaves the presenter at the
    // same address.
    Engine::Presenter& presenter = *owned;
    world().AddSystem(std::move(owned));
    const std::filesystem::path file = dataDir() / "shot.png";

    EXPECT_FALSE(presenter.SaveScreenshot(file.string())) << "no frame drawn yet";
    EXPECT_TRUE(log().Contains(Engine::LogType::Error, "no frame drawn yet"));
    Frames(2);
    EXPECT_GT(presenter.stats().drawCalls, 0);
    ASSERT_TRUE(presenter.SaveScreenshot(file.string()));
    int w = 0, h = 0, channels = 0;
    // Reads the size from the image file itself: 240 × 400, as set in the options, not the 120 ×
    // 200 of the screen.
    ASSERT_TRUE(stbi_info(file.string().c_str(), &w, &h, &channels));
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 400);
    // A path that cannot be written is reported by the return value; the folder is not created.
    EXPECT_FALSE(presenter.SaveScreenshot((dataDir() / "no-such-folder" / "shot.png").string()));
}
