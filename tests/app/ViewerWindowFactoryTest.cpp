// The window factory: a window built with the program's parts (a folder source, the inspector
// column), and the content's commands delivered to their handlers while their context lives.
#include "ControllerFixture.h"

#include "app/window/ViewerWindowFactory.h"
#include "images/FileImageSource.h"
#include "inspector/RecipeInspector.h"

namespace mirvak::test {
namespace {

TEST(ViewerWindowFactoryTest, BuildsAWindowOverAFolderWithItsInspectorColumn)
{
    ControllerFixture f;
    ViewerWindowFactory::Services services;
    services.preferences = &f.preferences;
    // Only the preferences are supplied: with no makeController and no handlers, the factory has
    // to put the controller together from its own parts.
    ViewerWindowFactory factory(services, {});
    const std::unique_ptr<ViewerWindowController> controller = factory.make();

    ASSERT_TRUE(controller);
    ASSERT_TRUE(controller->window());
    EXPECT_EQ(controller->window()->centralWidget(), controller->contentView());
    // Both casts give null for a missing object as well as for one of another type, so each line
    // checks presence and type at once.
    EXPECT_TRUE(qobject_cast<RecipeInspector *>(controller->contentView()->inspectorColumn()));
    EXPECT_TRUE(dynamic_cast<FileImageSource *>(controller->navigator()->source().get()));
    EXPECT_FALSE(controller->showsCameraSource());
}

TEST(ViewerWindowFactoryTest, TheContentsCommandsReachTheirHandlersWhileTheContextLives)
{
    ControllerFixture f;
    // Held by pointer so that it can be destroyed in the middle of the test, while the window and
    // its content live on.
    auto context = std::make_unique<QObject>();
    int openPanels = 0;
    QList<QUrl> revealed;
    QList<ImageNavigationCommand> navigated;
    ViewerWindowFactory::Services services;
    services.preferences = &f.preferences;
    // Captures the fixture by reference, which is sound because f is declared first and so
    // outlives the factory and the controller.
    services.makeController = [&f] { return f.make(nullptr, false); };
    ViewerWindowFactory factory(services,
                                {context.get(), [&openPanels] { ++openPanels; },
                                 [&revealed](const QUrl &url) { revealed << url; },
                                 [&navigated](ImageNavigationCommand command) { navigated << command; }});
    const std::unique_ptr<ViewerWindowController> controller = factory.make();
    ASSERT_TRUE(controller);
    ImageViewerView *content = controller->contentView();
    const QUrl url = QUrl::fromLocalFile(photoPath(1));

    emit content->openPanelRequested();
    emit content->revealRequested(url);
    emit content->navigationRequested(ImageNavigationCommand::next);
    EXPECT_EQ(openPanels, 1);
    EXPECT_EQ(revealed, QList<QUrl>{url});
    EXPECT_EQ(navigated, QList<ImageNavigationCommand>{ImageNavigationCommand::next});

    // The content still sends its signals after this, but the handlers belong to the context and
    // must fall silent with it. The counts therefore stay at one; a handler still connected would
    // raise them to two.
    context.reset();
    emit content->openPanelRequested();
    emit content->revealRequested(url);
    emit content->navigationRequested(ImageNavigationCommand::previous);
    EXPECT_EQ(openPanels, 1);
    EXPECT_EQ(revealed.size(), 1);
    EXPECT_EQ(navigated.size(), 1);
}

} // namespace
} // namespace mirvak::test
