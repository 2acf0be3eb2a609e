// SPDX-License-Identifier: GPL-3.0-or-later
// GL views on Mesa's software rasteriser: framebuffer sizes, projections,
// and presenting into the composed frame.
#include <thread>
#include <vector>

#include "platform/gl/GLView.h"
#include "platform/ui/Application.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

class GLViewTest : public UiTest {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        UiTest::SetUp();
    }
    void TearDown() override {
        setScreenScale(1);
        UiTest::TearDown();
    }
};

class PerspectiveView : public GLView {
public:
    using GLView::GLView;
    bool usePerspectiveProjection() const override { return true; }
};

// Where the lit pixels of the current framebuffer are (x, y from the bottom).
std::vector<std::pair<int, int>> litPixels(int w, int h) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (rgba[(static_cast<std::size_t>(y) * w + x) * 4] > 128) lit.emplace_back(x, y);
    return lit;
}

TEST_F(GLViewTest, FramebufferFollowsScaleCappedAtTwoAndRebuildsAfterLayout) {
    struct Case {
        double screen;
        int w, h;
    };
    for (auto c : {Case{1, 100, 50}, Case{2, 200, 100}, Case{3, 200, 100}}) {
        SCOPED_TRACE(c.screen);
        setScreenScale(c.screen);
        auto view = make<GLView>(Rect{0, 0, 100, 50});
        view->awakeFromNib();
        EXPECT_FALSE(view->context()) << "the display opens with the first frame, not before";
        ASSERT_TRUE(view->setFramebuffer());
        ASSERT_TRUE(view->context());
        EXPECT_EQ(view->framebufferWidth(), c.w);
        EXPECT_EQ(view->framebufferHeight(), c.h);
        EXPECT_NE(view->defaultFramebuffer(), 0u);
        EXPECT_NE(view->colorRenderbuffer(), 0u);
    }
    setScreenScale(2);
    auto view = make<GLView>(Rect{0, 0, 100, 50});
    view->awakeFromNib();
    view->setFrame({0, 0, 60, 40});
    view->layoutIfNeeded();
    EXPECT_EQ(view->defaultFramebuffer(), 0u);
    EXPECT_EQ(view->colorRenderbuffer(), 0u);
    ASSERT_TRUE(view->setFramebuffer());
    EXPECT_EQ(view->framebufferWidth(), 120);
    EXPECT_EQ(view->framebufferHeight(), 80);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 120);
    EXPECT_EQ(viewport[3], 80);
    GLuint names = view->defaultFramebuffer();
    view->setContext(Ref<GLContext>(view->context()));
    EXPECT_EQ(view->defaultFramebuffer(), names) << "the same context again changes nothing";

    auto bare = make<GLView>(Rect{0, 0, 10, 10});
    EXPECT_FALSE(bare->setFramebuffer()) << "a view made in code has no context";
    EXPECT_FALSE(bare->presentFramebuffer());
}

TEST_F(GLViewTest, PointOnThePlaneLandsOnOnePixelInBothProjections) {
    for (bool perspective : {false, true}) {
        SCOPED_TRACE(perspective ? "perspective" : "orthographic");
        Ref<GLView> view = perspective ? Ref<GLView>(new PerspectiveView(Rect{0, 0, 100, 50}))
                                       : make<GLView>(Rect{0, 0, 100, 50});
        view->awakeFromNib();
        ASSERT_TRUE(view->setFramebuffer());
        view->setupProjectionParams();
        auto eye = view->getEyeX();
        EXPECT_FLOAT_EQ(eye.x, 50);
        EXPECT_FLOAT_EQ(eye.y, 25);
        EXPECT_FLOAT_EQ(eye.z, perspective ? float(25 / 2.7060139179229736) : 0.0f);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
        const GLfloat point[] = {37.5f, 21.5f, 0};
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, point);
        glDrawArrays(GL_POINTS, 0, 1);
        glDisableClientState(GL_VERTEX_ARRAY);
        EXPECT_EQ(litPixels(100, 50), (std::vector<std::pair<int, int>>{{37, 21}}));
    }
}

TEST_F(GLViewTest, PresentShowsTheFramebufferUprightInTheComposedFrame) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        setScreenScale(scale);
        auto window = makeWindow({120, 80}, scale);
        auto view = make<GLView>(Rect{10, 10, 100, 50});
        window->addSubview(view);
        view->awakeFromNib();
        ASSERT_TRUE(view->setFramebuffer());
        view->setupProjectionParams();
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // A red band along GL's bottom edge (y upwards): the view's bottom in the frame.
        const GLfloat quad[] = {
            0, 0, 100 * float(scale), 0, 0, 10 * float(scale), 100 * float(scale), 10 * float(scale)};
        glColor4f(1, 0, 0, 1);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, quad);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableClientState(GL_VERTEX_ARRAY);
        ASSERT_TRUE(view->presentFramebuffer());
        TempFolder folder;
        auto png = renderPng(*window, folder);
        auto px = [&](double p) { return int(p * scale); };
        EXPECT_EQ(png->rgb(px(50), px(55)), (std::array<int, 3>{255, 0, 0})) << "bottom band";
        EXPECT_EQ(png->rgb(px(50), px(20)), (std::array<int, 3>{0, 0, 255}));
        EXPECT_EQ(png->rgb(px(5), px(20)), (std::array<int, 3>{0, 0, 0})) << "outside the view";
    }
}

// The headless program's window: its frames are kept but no one looks, so
// its GL views never open the display (and never load the GL driver).
TEST_F(GLViewTest, ViewsOfAWindowWhoseFramesNoOneSeesMakeNoContext) {
    auto unseen = make<Window>(Size{120, 80}, 1.0, std::make_unique<HeadlessBackend>(false));
    auto inside = make<GLView>(Rect{10, 10, 100, 50});
    unseen->addSubview(inside);
    inside->awakeFromNib();
    EXPECT_FALSE(inside->setFramebuffer());
    EXPECT_FALSE(inside->context());
    // Not yet in a window: it is about to appear in the key window.
    Application::shared().setKeyWindow(unseen);
    auto appearing = make<GLView>(Rect{0, 0, 10, 10});
    appearing->awakeFromNib();
    EXPECT_FALSE(appearing->setFramebuffer());
    Application::shared().setKeyWindow(makeWindow({120, 80}, 1.0));
    EXPECT_TRUE(appearing->setFramebuffer()) << "the key window's frames are seen";
    Application::shared().setKeyWindow(nullptr);
    // Moved into a seen window, the first view draws.
    auto seen = makeWindow({120, 80}, 1.0);
    seen->addSubview(inside);
    EXPECT_TRUE(inside->setFramebuffer());
}

// The display may be opened from a worker while the main thread asks for it too.
TEST(GLDisplayTest, OpensOnceFromManyThreads) {
    GLDisplay::preferSoftwareRendering();
    std::vector<GLDisplay*> got(6, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < got.size(); ++i) threads.emplace_back([&, i] { got[i] = GLDisplay::shared(); });
    for (auto& t : threads) t.join();
    ASSERT_TRUE(got[0]);
    for (auto* d : got) EXPECT_EQ(d, got[0]);
    EXPECT_TRUE(got[0]->framebuffers().genFramebuffers);
}

}  // namespace
}  // namespace mixlo::test
