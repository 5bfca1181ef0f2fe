/*
 * Runs the game in a GTK window, from building the window to tearing it down. The application's
 * activate signal creates one GameWindow, whose ticker then calls frame(): deliver input, advance
 * time, tick the stage, draw. GTK callbacks do not touch the stage themselves; they post touches
 * and notices to the journal, which hands them over at a frame boundary, or at once while no
 * frames run. The first draw is a gate: WebKit and the control commands wait for it. Leaving goes
 * through quit(), and the window is destroyed after the main loop has returned.
 */
#include "platform/desktop/desktop_app.hpp"

#include <gtk/gtk.h>
#include <malloc.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <vector>

#include "common/my_util.hpp"
#include "platform/assets/app_descriptor.hpp"
#include "platform/control/command_args.hpp"
#include "platform/control/object_json.hpp"
#include "platform/control/object_path.hpp"
#include "platform/desktop/desktop_clock.hpp"
#include "platform/desktop/desktop_notifications.hpp"
#include "platform/desktop/frame_ticker.hpp"
#include "platform/desktop/frame_view.hpp"
#include "platform/desktop/web_view_json.hpp"
#include "platform/desktop/webkit_module.hpp"
#include "platform/desktop/webkit_views.hpp"
#include "platform/replay/input_journal.hpp"
#include "platform/replay/virtual_clock.hpp"
#include "platform/storage/directory_storage.hpp"
#include "platform/storage/storage_directory.hpp"
#include "runtime/compositor.hpp"
#include "runtime/debug_log.hpp"
#include "runtime/library.hpp"
#include "runtime/stage.hpp"
#include "save/my_file_object.hpp"
#include "shell/main.hpp"

namespace kelvorn::desktop {

namespace {

constexpr const char* kAppId = "jp.kelvorn.kelvorn";
// Frames between two returns of malloc's free memory to the system.
constexpr long kTrimFrames = 48;

// Passes lifecycle notices to the handlers the game has set, and holds the session's idle
// inhibition while the game wants the screen awake. Notices that come before any handler is set
// are dropped.
class DesktopLifecycle final : public platform::Lifecycle {
  public:
    explicit DesktopLifecycle(GtkApplication* app) : app_(app) {}
    void setHandlers(platform::LifecycleHandlers handlers) override {
        handlers_ = std::move(handlers);
    }
    // Only sets a flag: the game may call this in the middle of a tick, so frame() looks at the
    // flag as its last step and quits from there.
    void endProcess() override { ended_ = true; }
    void setKeepAwake(bool keepAwake) override {
        keepAwake_ = keepAwake;
        applyInhibit();
    }
    bool keepAwake() const override { return keepAwake_; }

    // The game can ask to stay awake while it is being built, before a window is known here;
    // applying the wish again now makes up for that.
    void setWindow(GtkWindow* window) {
        window_ = window;
        applyInhibit();
    }
    void activate() {
        if (handlers_.onActivate) handlers_.onActivate();
    }
    void deactivate() {
        if (handlers_.onDeactivate) handlers_.onDeactivate();
    }
    void exit() {
        if (handlers_.onExit) handlers_.onExit();
    }
    bool ended() const { return ended_; }

  private:
    // Brings the inhibition in line with keepAwake_, and may be called repeatedly. A zero cookie
    // means that none is held, so a second request does not stack another one, and a request GTK
    // could not meet, which also returns zero, is tried again on the next call.
    void applyInhibit() {
        if (keepAwake_ && cookie_ == 0 && window_ != nullptr) {
            cookie_ =
                gtk_application_inhibit(app_, window_, GTK_APPLICATION_INHIBIT_IDLE, "playing");
        } else if (!keepAwake_ && cookie_ != 0) {
            gtk_application_uninhibit(app_, cookie_);
            cookie_ = 0;
        }
    }

    GtkApplication* app_;
    GtkWindow* window_ = nullptr;
    platform::LifecycleHandlers handlers_;
    bool keepAwake_ = false;
    bool ended_ = false;
    guint cookie_ = 0;
};

// Without a phone screen the resolution fields keep their defaults, and the game sees a desktop
// device.
platform::DeviceInfo deviceFor(const DesktopOptions& options) {
    platform::DeviceInfo device;
    device.os = "Linux";
    device.manufacturer = "Linux desktop";
    device.version = "LNX 2,0,0,0";
    if (options.phoneScreen) {
        device.kind = platform::DeviceKind::Phone;
        device.screenResolutionX = options.phoneScreen->first;
        device.screenResolutionY = options.phoneScreen->second;
    } else {
        device.kind = platform::DeviceKind::Desktop;
    }
    return device;
}

// One window of the game and everything that lives as long as it.
class GameWindow {
  public:
    GameWindow(GtkApplication* app, const DesktopOptions& options, DesktopServices services)
        : app_(app),
          options_(options),
          services_(std::move(services)),
          lifecycle_(app),
          ticker_([this] { frame(); }),
          storage_(options.storageDirectory),
          notifications_(readAppDescriptor(options.assets.assets)),
          library_(options.assets.assets, options.assets.inkIndex()),
          stage_(gameClock()),
          compositor_(640, 960),
          journal_({[this](TouchPhase phase, int id, double x, double y) {
                        stage_.touch(phase, id, x, y);
                    },
                    [this](platform::LifecycleNotice notice) { deliverNotice(notice); }}) {
        // Comes before any widget exists: a record file that cannot be written throws here, and
        // onActivate() reports it without a window having appeared.
        if (recording()) startRecording();
        buildWindow();
        // Needs the overlay that buildWindow() has just made. The matrix is passed as a function
        // because it changes with every resize.
        webViews_ = std::make_unique<WebKitViews>(overlay_, [this] { return designToWidget(); });
        platform_ = std::make_unique<platform::Platform>(platform::Platform{
            gameClock(), ticker_, lifecycle_, services_.audio, storage_, *webViews_,
            services_.browser, services_.requests, notifications_, deviceFor(options)});
        // Seeded before Main is built, so that random numbers drawn during its construction follow
        // the seed as well.
        game::MyUtil::seed(options.seed);
        game::GameContext context{stage_, library_, *platform_, options.assets.assets};
        if (!options.domain.empty()) context.domain = options.domain;
        if (!options.pushDomain.empty()) context.pushDomain = options.pushDomain;
        context.soundRoot = options.assets.generated;
        main_ = std::make_shared<game::Main>(std::move(context));
        stage_.addChild(main_);
        // From here the order matters: the window can now carry an inhibition, and the ticker
        // starts only when the stage holds the game it will tick.
        lifecycle_.setWindow(GTK_WINDOW(window_));
        if (options_.control) watchStandardInput();
        ticker_.start();
        gtk_window_present(GTK_WINDOW(window_));
    }

    // The record is finished first. Then the game is let go while the platform services it was
    // given still exist, since the members are destroyed only after this body. The save object's
    // run state is reset last, when the window no longer holds the game.
    ~GameWindow() {
        journal_.finish();
        if (stdinWatch_ != 0) g_source_remove(stdinWatch_);
        stage_.removeChildren();
        main_.reset();
        save::MyFileObject::resetRun();
    }

  private:
    void buildWindow() {
        window_ = gtk_application_window_new(app_);
        gtk_window_set_title(GTK_WINDOW(window_), "kelvorn");
        int w = options_.windowWidth, h = options_.windowHeight;
        // One missing dimension replaces both, so a lone width is not kept. The height becomes 840
        // and the width follows the aspect: 640 by 960 gives 560, and a phone of 1080 by 1920
        // gives 840 * 0.5625 = 472.5, rounded to 473.
        if (w <= 0 || h <= 0) {
            const double aspect = options_.phoneScreen
                                      ? static_cast<double>(options_.phoneScreen->first) /
                                            options_.phoneScreen->second
                                      : 640.0 / 960.0;
            h = 840;
            w = static_cast<int>(std::lround(h * aspect));
        }
        gtk_window_set_default_size(GTK_WINDOW(window_), w, h);
        overlay_ = gtk_overlay_new();
        view_ = newFrameView();
        gtk_overlay_set_child(GTK_OVERLAY(overlay_), view_);
        // A transparent area over the frame takes the input and knows the size.
        area_ = gtk_drawing_area_new();
        gtk_widget_set_hexpand(area_, TRUE);
        gtk_widget_set_vexpand(area_, TRUE);
        gtk_widget_set_focusable(area_, TRUE);
        // The draw function paints nothing; it serves as the signal that GTK has drawn the window.
        gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(area_), &GameWindow::noteDrawn, this,
                                       nullptr);
        g_signal_connect(area_, "resize", G_CALLBACK(&GameWindow::onResize), this);
        gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), area_);
        gtk_window_set_child(GTK_WINDOW(window_), overlay_);

        GtkGesture* drag = gtk_gesture_drag_new();
        // Mouse presses must start the gesture too, not just fingers.
        gtk_gesture_single_set_touch_only(GTK_GESTURE_SINGLE(drag), FALSE);
        g_signal_connect(drag, "drag-begin", G_CALLBACK(&GameWindow::onDragBegin), this);
        g_signal_connect(drag, "drag-update", G_CALLBACK(&GameWindow::onDragUpdate), this);
        g_signal_connect(drag, "drag-end", G_CALLBACK(&GameWindow::onDragEnd), this);
        // The widget takes ownership of the controller, so nothing here releases it; the same
        // holds for the two below.
        gtk_widget_add_controller(area_, GTK_EVENT_CONTROLLER(drag));

        GtkEventController* motion = gtk_event_controller_motion_new();
        g_signal_connect(motion, "motion", G_CALLBACK(&GameWindow::onMotion), this);
        gtk_widget_add_controller(area_, motion);

        GtkEventController* keys = gtk_event_controller_key_new();
        g_signal_connect(keys, "key-pressed", G_CALLBACK(&GameWindow::onKey), this);
        // Attached to the window, not the area, so that keys a focused child leaves unused still
        // arrive.
        gtk_widget_add_controller(window_, keys);

        g_signal_connect(window_, "close-request", G_CALLBACK(&GameWindow::onCloseRequest), this);
        // The surface whose state tells of minimizing does not exist until the window is realized,
        // so that signal is connected from onRealize().
        g_signal_connect(window_, "realize", G_CALLBACK(&GameWindow::onRealize), this);
        g_signal_connect(window_, "map", G_CALLBACK(&GameWindow::onMap), this);
        g_signal_connect(window_, "unmap", G_CALLBACK(&GameWindow::onUnmap), this);
    }

    // --- Frames and drawing ---------------------------------------------

    // One frame, as the headless driver steps one: the input since the last
    // frame, the clock, the platform's notices, then (unless the game has
    // set the frame rate to 0) the tick and the drawing.
    void frame() {
        journal_.deliver();
        // deliverBetweenFrames() measures from this moment how much time has passed without
        // frames.
        lastFrameMicros_ = g_get_monotonic_time();
        // While recording, a frame moves the game's clock by one fixed step however long it really
        // took, so that a replay counting frames sees the same times.
        if (recording()) frameClock_.advanceFrame();
        if (services_.pump) services_.pump();
        if (ticker_.frameRate() > 0) {
            stage_.tick();
            // Until the window has its size the frame would be drawn, and its
            // art rasterized, for a screen nobody sees.
            if (sized_) {
                compositor_.render(stage_);
                showFrame(view_, compositor_.surface(), deviceScale(), compositor_.lastDamage(),
                          presentation());
            }
        }
        // Counted even when the tick was skipped, as is frames_, so a `frames` command also ends
        // while the frame rate is 0.
        journal_.frameRan();
        ++frames_;
        // Pictures come and go in blocks of megabytes (art drawn whole, then
        // cut to what the screen shows; rasters dropped for the budget), and
        // the holes they leave in malloc's heap would hold their memory.
        if (frames_ % kTrimFrames == 0) malloc_trim(0);
        answerWaitingFrames();
        if (lifecycle_.ended()) quit();
    }

    static void noteDrawn(GtkDrawingArea*, cairo_t*, int, int, gpointer self) {
        auto* w = static_cast<GameWindow*>(self);
        // GTK calls this for later redraws as well; the flag lets the start-up work run once.
        if (!w->firstDrawn_) {
            w->firstDrawn_ = true;
            w->firstFrameMs_ = w->clock_.nowMs();
            debugLog("desktop: first frame drawn " + std::to_string(w->firstFrameMs_) +
                     " ms after start");
            // WebKit is loaded, and its processes start, once the window
            // shows the game: nothing the first frame shows comes from a page.
            w->webKitModule_.start([w](std::unique_ptr<WebWidgetMaker> maker) {
                w->webViews_->start(std::move(maker));
            });
            if (w->options_.control) {
                w->announceReady();
                // Run the commands that came early once this draw is done.
                g_idle_add(
                    [](gpointer self) {
                        static_cast<GameWindow*>(self)->runCommands();
                        return G_SOURCE_REMOVE;
                    },
                    w);
            }
        }
    }

    // Until GTK has drawn the window once there is nothing on screen to
    // change, and a web view over the damage would be drawn over.
    Presentation presentation() const {
        // The damage is in device pixels, hence the scale for comparing it with the views.
        if (!firstDrawn_ || webViews_->coverAny(compositor_.lastDamage(), deviceScale()))
            return Presentation::Gtk;
        return Presentation::DirectWherePossible;
    }

    // At least 1, which keeps the division in designToWidget() finite.
    double deviceScale() const { return std::max(1, gtk_widget_get_scale_factor(area_)); }

    static void onResize(GtkDrawingArea*, int width, int height, gpointer self) {
        auto* w = static_cast<GameWindow*>(self);
        const double scale = w->deviceScale();
        // GTK reports logical pixels and the compositor draws device pixels: 400 by 600 at scale 2
        // makes a surface of 800 by 1200.
        w->compositor_.resize(static_cast<int>(width * scale), static_cast<int>(height * scale));
        // Draws the stage as it stands, without a tick, so the new size has a picture before the
        // next frame and the game's time does not move.
        w->compositor_.render(w->stage_);
        w->sized_ = true;
        showFrame(w->view_, w->compositor_.surface(), scale, w->compositor_.lastDamage());
        // Comes after the compositor's resize, because the views are placed by designToWidget(),
        // which reads the compositor's new matrix.
        w->webViews_->relayout();
    }

    // Design units to the overlay's logical pixels.
    Matrix designToWidget() const {
        // The compositor maps to device pixels, so the device scale is divided out: a factor of
        // 1.5 at scale 2 becomes 0.75.
        const double inv = 1.0 / deviceScale();
        return Matrix{inv, 0, 0, inv, 0, 0} * compositor_.designToScreen();
    }
    Point widgetToDesign(double x, double y) const {
        return designToWidget().inverted().apply({x, y});
    }

    // --- Input ------------------------------------------------------------

    // Input reaches the game at the next frame boundary, or at once while
    // no frames run (the app in the background).
    void touch(TouchPhase phase, double x, double y) {
        const Point p = widgetToDesign(x, y);
        // Stored in design units, so a recorded touch does not depend on the size of this window.
        // The pointer is always touch 0.
        journal_.postTouch(phase, 0, p.x, p.y);
        if (ticker_.frameRate() <= 0) deliverBetweenFrames();
    }
    void notice(platform::LifecycleNotice notice) {
        journal_.postNotice(notice);
        // Exit does not wait for a frame: exitGame() quits right after it, and the game must have
        // had its notice by then.
        if (ticker_.frameRate() <= 0 || notice == platform::LifecycleNotice::Exit)
            deliverBetweenFrames();
    }
    // Called by the journal when a posted notice is delivered, not by the GTK callbacks, so
    // notices keep their place among the touches.
    void deliverNotice(platform::LifecycleNotice notice) {
        switch (notice) {
            case platform::LifecycleNotice::Deactivate:
                lifecycle_.deactivate();
                break;
            case platform::LifecycleNotice::Activate:
                lifecycle_.activate();
                break;
            case platform::LifecycleNotice::Exit:
                lifecycle_.exit();
                break;
        }
    }
    // The time since the last frame passes, in whole frames, on the game's
    // clock and in the record, before the input is delivered.
    void deliverBetweenFrames() {
        const gint64 period = 1'000'000 / platform::VirtualClock::kFramesPerSecond;
        const gint64 passed = (g_get_monotonic_time() - lastFrameMicros_) / period;
        if (passed > 0 && ticker_.frameRate() <= 0) {
            // Moves on by whole periods and not to the present, so the remainder is not lost:
            // after 2.5 periods two frames are counted, and the half counts towards the next call.
            // The clock and the journal get the same number, which keeps the record in step with
            // what the game saw.
            lastFrameMicros_ += passed * period;
            if (recording()) frameClock_.advanceFrames(passed);
            journal_.framesPassed(passed);
        }
        journal_.deliver();
    }
    static void onDragBegin(GtkGestureDrag*, double x, double y, gpointer self) {
        auto* w = static_cast<GameWindow*>(self);
        // The later drag signals carry offsets from this point, not positions, so it is kept in
        // widget coordinates and added back.
        w->dragStart_ = {x, y};
        w->pressed_ = true;
        gtk_widget_grab_focus(w->area_);
        w->touch(TouchPhase::Down, x, y);
    }
    static void onDragUpdate(GtkGestureDrag*, double dx, double dy, gpointer self) {
        auto* w = static_cast<GameWindow*>(self);
        w->touch(TouchPhase::Move, w->dragStart_.x + dx, w->dragStart_.y + dy);
    }
    static void onDragEnd(GtkGestureDrag*, double dx, double dy, gpointer self) {
        auto* w = static_cast<GameWindow*>(self);
        // Cleared on release, so that onMotion() takes over reporting moves.
        w->pressed_ = false;
        w->touch(TouchPhase::Up, w->dragStart_.x + dx, w->dragStart_.y + dy);
    }
    static void onMotion(GtkEventControllerMotion*, double x, double y, gpointer self) {
        auto* w = static_cast<GameWindow*>(self);
        // With no button down the moves still go to the game, as hovering.
        if (!w->pressed_) w->touch(TouchPhase::Move, x, y);  // while pressed the drag reports moves
    }
    static gboolean onKey(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state,
                          gpointer self) {
        auto* w = static_cast<GameWindow*>(self);
        if (keyval == GDK_KEY_F11) {
            if (gtk_window_is_fullscreen(GTK_WINDOW(w->window_))) {
                gtk_window_unfullscreen(GTK_WINDOW(w->window_));
            } else {
                gtk_window_fullscreen(GTK_WINDOW(w->window_));
            }
            // TRUE tells GTK that the key is used up; other keys return FALSE and travel on.
            return TRUE;
        }
        if ((state & GDK_CONTROL_MASK) != 0 && (keyval == GDK_KEY_q || keyval == GDK_KEY_Q)) {
            w->exitGame();
            return TRUE;
        }
        return FALSE;
    }

    // --- Lifecycle ----------------------------------------------------------

    static void onRealize(GtkWidget* widget, gpointer self) {
        GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(widget));
        g_signal_connect(surface, "notify::state", G_CALLBACK(&GameWindow::onSurfaceState), self);
    }
    static void onSurfaceState(GdkToplevel* toplevel, GParamSpec*, gpointer self) {
        auto* w = static_cast<GameWindow*>(self);
        // Any change of state lands here, so gaining focus or being maximized posts Activate as
        // well, not just the return from minimized.
        const bool minimized =
            (gdk_toplevel_get_state(toplevel) & GDK_TOPLEVEL_STATE_MINIMIZED) != 0;
        w->notice(minimized ? platform::LifecycleNotice::Deactivate
                            : platform::LifecycleNotice::Activate);
    }
    static void onMap(GtkWidget*, gpointer self) {
        static_cast<GameWindow*>(self)->notice(platform::LifecycleNotice::Activate);
    }
    static void onUnmap(GtkWidget*, gpointer self) {
        static_cast<GameWindow*>(self)->notice(platform::LifecycleNotice::Deactivate);
    }
    static gboolean onCloseRequest(GtkWindow*, gpointer self) {
        static_cast<GameWindow*>(self)->exitGame();
        // TRUE stops GTK from destroying the window itself; it stays until runDesktopApp() resets
        // it after the main loop.
        return TRUE;
    }
    // The notice comes first, so the game's exit handler has run before the main loop is told to
    // end.
    void exitGame() {
        notice(platform::LifecycleNotice::Exit);
        quit();
    }
    void quit() {
        // Several paths lead here, and frame() calls again on each frame after the game has ended;
        // one idle callback is enough.
        if (quitting_) return;
        quitting_ = true;
        // Leave the main loop from an idle callback, after the current notice returns.
        g_idle_add(
            [](gpointer app) {
                g_application_quit(G_APPLICATION(app));
                return G_SOURCE_REMOVE;
            },
            app_);
    }

    // --- Recording ---------------------------------------------------------

    bool recording() const { return !options_.recordFile.empty(); }
    platform::Clock& gameClock() {
        // The choice rests on an option that does not change, so the stage and the platform get
        // the same clock for the window's whole life. It is read while members are being
        // initialized, which is why the options and both clocks are declared above the stage.
        return recording() ? static_cast<platform::Clock&>(frameClock_) : clock_;
    }
    void startRecording() {
        // An existing file of that name is emptied.
        record_.open(options_.recordFile, std::ios::trunc);
        if (!record_) throw std::runtime_error("cannot write " + options_.recordFile.string());
        // Collects the options a replay needs to begin alike. A phone of 1080 by 1920 adds
        // "--device android --screen 1080x1920" after the seed.
        std::string args = "--seed " + std::to_string(options_.seed);
        if (options_.phoneScreen) {
            args += " --device android --screen " + std::to_string(options_.phoneScreen->first) +
                    "x" + std::to_string(options_.phoneScreen->second);
        } else {
            args += " --device windows";  // fitted as the desktop window is
        }
        char started[32] = "";
        const std::time_t now = std::time(nullptr);
        std::strftime(started, sizeof started, "%Y-%m-%d %H:%M", std::localtime(&now));
        journal_.record(record_,
                        std::string("# A kelvorn session recorded ") + started +
                            " by kelvorn --record: its touches and lifecycle notices,\n"
                            "# with the frames between them. Replay it from a copy of the save "
                            "it started from:\n"
                            "#   kelvorn-headless " +
                            args + " --storage COPY THIS-FILE\n");
    }

    // --- Control channel (tests drive the real window through it) ---------

    void watchStandardInput() {
        GIOChannel* channel = g_io_channel_unix_new(0);
        stdinWatch_ = g_io_add_watch(channel, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP),
                                     &GameWindow::onInput, this);
        // The watch holds a reference of its own, so the channel lives on until the watch is
        // removed.
        g_io_channel_unref(channel);
    }
    static gboolean onInput(GIOChannel* channel, GIOCondition condition, gpointer self) {
        auto* w = static_cast<GameWindow*>(self);
        gchar* line = nullptr;
        gsize length = 0;
        const GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
        // Looked at before the hang-up condition, so lines written just before the other side
        // closed are still read, one for each call.
        if (status == G_IO_STATUS_NORMAL && line != nullptr) {
            w->pending_.emplace_back(line);
            g_free(line);
            w->runCommands();
            return G_SOURCE_CONTINUE;
        }
        g_free(line);
        if (status == G_IO_STATUS_EOF || (condition & G_IO_HUP) != 0) {
            // Returning G_SOURCE_REMOVE ends the watch, so its id is forgotten here; the
            // destructor would otherwise remove a source that is gone. The end of input does not
            // close the window.
            w->stdinWatch_ = 0;
            return G_SOURCE_REMOVE;
        }
        return G_SOURCE_CONTINUE;
    }
    static void answer(const nlohmann::json& reply) { std::cout << reply.dump() << std::endl; }

    // Tells a test where design coordinates lie on the window's surface: x is at areaX + offsetX +
    // scale * x. With areaX 10, offsetX 0 and scale 0.5, design x 200 is at 110.
    void announceReady() {
        int x = 0, y = 0;
        graphene_point_t inWindow{};
        const graphene_point_t origin{0, 0};
        if (gtk_widget_compute_point(area_, window_, &origin, &inWindow)) {
            x = static_cast<int>(inWindow.x);
            y = static_cast<int>(inWindow.y);
        }
        double sx = 0, sy = 0;
        // The surface can be larger than the window's content, for example by a shadow, so this
        // offset is added to the area's position.
        gtk_native_get_surface_transform(GTK_NATIVE(window_), &sx, &sy);
        const Matrix m = designToWidget();
        answer({{"ready", true},
                {"firstFrameMs", firstFrameMs_},
                {"areaX", x + sx},
                {"areaY", y + sy},
                {"scale", m.a},
                {"offsetX", m.tx},
                {"offsetY", m.ty}});
    }

    // Commands run one after another, once the first frame is on screen; a
    // `frames` command holds the ones after it until its frames have passed.
    void runCommands() {
        while (firstDrawn_ && waitUntilFrame_ < 0 && !pending_.empty()) {
            // Copied and taken off the queue before it runs, as erasing would destroy the string.
            const std::string line = pending_.front();
            pending_.erase(pending_.begin());
            command(line);
        }
    }

    void command(const std::string& line) {
        const std::vector<std::string> words = control::splitWords(line);
        if (words.empty() || words[0][0] == '#') return;
        const std::string& verb = words[0];
        const std::string arg = words.size() > 1 ? words[1] : std::string();
        try {
            command(verb, arg);
        } catch (const control::BadArgument& e) {
            answer({{"error", e.what()}});
        }
    }
    void command(const std::string& verb, const std::string& arg) {
        if (verb == "frames") {
            // At frame 100, `frames 3` sets 103, and the answer comes from the frame that brings
            // the count there. Until then runCommands() stops after this command.
            waitUntilFrame_ = frames_ + control::frameCount(arg);
        } else if (verb == "get" && arg == "webViews") {
            answer({{"webViews", webViewsJson(webViews_->states())}});
        } else if (verb == "get") {
            DisplayObject* o = control::findObject(stage_, arg);
            answer(o != nullptr ? control::objectState(*o)
                                : nlohmann::json{{"error", "no object at " + arg}});
        } else if (verb == "tap") {
            tap(arg);
        } else if (verb == "log") {
            // Logged first, so that the cache summary is part of the log being answered.
            debugLog(library_.art().cache().summary());
            answer({{"log", takeDebugLog()}});
        } else if (verb == "quit") {
            exitGame();
        } else {
            answer({{"error", "unknown command " + verb}});
        }
    }
    // A press and release at the object's centre, given to the game as the
    // window would give it, but under anything laid over the game (a web view).
    void tap(const std::string& path) {
        DisplayObject* o = control::findObject(stage_, path);
        if (o == nullptr) {
            answer({{"error", "no object at " + path}});
            return;
        }
        const Rect b = o->stageBounds();
        const Point at{b.x + b.width / 2, b.y + b.height / 2};
        // Goes to the stage directly, without the journal, and so does not wait for a frame
        // boundary. For bounds starting at x 100 with width 40 the touch is at 120.
        stage_.touch(TouchPhase::Down, 0, at.x, at.y);
        stage_.touch(TouchPhase::Up, 0, at.x, at.y);
        answer({{"tap", path}, {"x", at.x}, {"y", at.y}});
    }
    void answerWaitingFrames() {
        if (waitUntilFrame_ >= 0 && frames_ >= waitUntilFrame_) {
            // Cleared before runCommands() below, which would otherwise still see a wait and leave
            // the held commands in the queue.
            waitUntilFrame_ = -1;
            answer({{"frames", frames_}});
        }
        runCommands();
    }

    GtkApplication* app_;
    DesktopOptions options_;
    DesktopServices services_;
    DesktopClock clock_;
    // The game's clock while recording: frames, as in the replay.
    platform::VirtualClock frameClock_;
    DesktopLifecycle lifecycle_;
    FrameTicker ticker_;
    platform::DirectoryStorage storage_;
    DesktopNotifications notifications_;
    Library library_;
    Stage stage_;
    Compositor compositor_;
    std::unique_ptr<WebKitViews> webViews_;
    // After the views: it is stopped before they go.
    WebKitModuleLoader webKitModule_;
    std::unique_ptr<platform::Platform> platform_;
    // Shared with the stage, which holds it as a child; the destructor gives up both references.
    std::shared_ptr<game::Main> main_;
    std::ofstream record_;
    // Declared after the stream it records to, so it is destroyed before it.
    platform::InputJournal journal_;
    gint64 lastFrameMicros_ = g_get_monotonic_time();

    GtkWidget* window_ = nullptr;
    GtkWidget* overlay_ = nullptr;
    GtkWidget* area_ = nullptr;
    GtkWidget* view_ = nullptr;
    bool sized_ = false;
    Point dragStart_;
    bool pressed_ = false;
    bool quitting_ = false;
    bool firstDrawn_ = false;
    double firstFrameMs_ = 0;
    long frames_ = 0;
    // -1 while no `frames` command is waiting.
    long waitUntilFrame_ = -1;
    std::vector<std::string> pending_;
    guint stdinWatch_ = 0;
};

// What the activate signal needs and what it leaves behind. It lives on runDesktopApp()'s stack,
// which outlasts the main loop that uses it.
struct AppState {
    const DesktopOptions* options;
    DesktopServices* services;
    std::unique_ptr<GameWindow> window;
    std::string error;
};

void onActivate(GtkApplication* app, gpointer data) {
    auto* state = static_cast<AppState*>(data);
    // The signal can come more than once in a process; the first window stays.
    if (state->window) return;
    try {
        state->window = std::make_unique<GameWindow>(app, *state->options, *state->services);
    } catch (const std::exception& e) {
        state->error = e.what();
        g_application_quit(G_APPLICATION(app));
    }
}

}  // namespace

int runDesktopApp(const DesktopOptions& options, DesktopServices services, int argc, char** argv) {
    // Non-unique, so a second start runs a game of its own instead of activating the first
    // process.
    GtkApplication* app = gtk_application_new(kAppId, G_APPLICATION_NON_UNIQUE);
    AppState state{&options, &services, nullptr, {}};
    g_signal_connect(app, "activate", G_CALLBACK(onActivate), &state);
    // Our own options are parsed already; GTK sees only the program name.
    const int status = g_application_run(G_APPLICATION(app), std::min(argc, 1), argv);
    // The window goes before the application, to which it holds plain pointers. A stored error
    // turns the result into 1, whatever status GTK returned.
    state.window.reset();
    g_object_unref(app);
    if (!state.error.empty()) {
        std::cerr << "kelvorn: " << state.error << '\n';
        return 1;
    }
    return status;
}

}  // namespace kelvorn::desktop
