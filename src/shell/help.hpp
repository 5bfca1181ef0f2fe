// The four help pages, opened from the title.
#pragma once

#include "runtime/movie_clip.hpp"

namespace kelvorn::game {

class Scene;

// Page numbers double as frame numbers of the clip, so the page limits must match its frames.
class Help : public MovieClip {
  public:
    static constexpr int PAGE_MIN = 1;
    static constexpr int PAGE_MAX = 4;

    Help(Library& library, const Symbol& symbol);
    ~Help() override;

    void _open(Scene& opener);
    void _close();
    void changePage(int pageNum);

    int nowPage = 1;
    // Not owned. Null until _open; click() is silent while it is null, and otherwise reaches the
    // sounds through it.
    Scene* parentMC = nullptr;

  private:
    void _rightDown(const TouchEvent& event);
    void _rightUp(const TouchEvent& event);
    void _leftDown(const TouchEvent& event);
    void _leftUp(const TouchEvent& event);
    void click();
    MovieClip& rightBtn() const;
    MovieClip& leftBtn() const;
    static void showArrow(MovieClip& arrow, bool shown);
};

}  // namespace kelvorn::game
