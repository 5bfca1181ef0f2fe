// The widget that shows the compositor's frames. The frame is cut into
// tiles, each kept by GTK as a render node until its pixels change, so a
// frame costs GTK the tiles it changed and the rest nothing.
//
// The tiles read the compositor's pixels through a second cairo surface on
// the same memory. cairo keeps what a recording draws from by copy-on-write
// of the surface it names; the compositor never draws through this one, so
// its next frame does not copy the whole screen for the recordings GTK still
// holds. GTK draws the tiles between frames, when the pixels are complete.
#pragma once

#include <cairo.h>

typedef struct _GtkWidget GtkWidget;

namespace kelvorn {
class Damage;
}

namespace kelvorn::desktop {

// A new view, floating like the widgets of gtk_*_new().
GtkWidget* newFrameView();

enum class Presentation {
    Gtk,  // GTK redraws the changed tiles in its next frame
    // The changed pixels go straight to the window where the display allows
    // it (X11), and GTK records the tiles only before it next paints. Only
    // for damage that no other widget covers: it would be drawn over them.
    DirectWherePossible,
};

// Shows the compositor's latest frame: `frame` is its surface (device
// pixels, `scale` of them to a logical pixel) and `damage` the pixels its
// last render changed.
void showFrame(GtkWidget* view, cairo_surface_t* frame, double scale, const Damage& damage,
               Presentation how = Presentation::Gtk);

// How many tiles the view has recorded since it was made, and how many
// frames it has put on the window directly, for tests.
long recordedTiles(GtkWidget* view);
long directFrames(GtkWidget* view);
// Whether direct frames reach the server through shared memory, for tests.
bool sharesMemoryWithTheServer(GtkWidget* view);

}  // namespace kelvorn::desktop
