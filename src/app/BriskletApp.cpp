#include "app/BriskletApp.h"

#include "app/AppDelegate.h"
#include "app/BriskletCommands.h"
#include "app/FirstFrameGate.h"
#include "app/LaunchDecode.h"
#include "app/LaunchFacts.h"
#include "app/StartupTraceWatcher.h"
#include "app/WindowManager.h"
#include "app/settings/AboutWindowController.h"
#include "app/settings/SettingsWindowController.h"
#include "camera/CameraBrowser.h"
#include "camera/GphotoCameraBackend.h"
#include "images/AppPreferences.h"
#include "images/ImagePreloadCache.h"
#include "metadata/EquipmentBlueprints.h"
#include "metadata/ExifPropertyReader.h"
#include "metadata/PhotoLocationNotifier.h"
#include "metadataviews/PhotoLocationSheets.h"
#include "platform/DBusSettingsPortal.h"
#include "platform/DefaultsStore.h"
#include "platform/DesktopAccessibility.h"
#include "platform/MapTileService.h"
#include "platform/ProcessMemory.h"
#include "platform/QtPositionProvider.h"
#include "platform/RuntimeDirectory.h"
#include "platform/ServiceEndpoints.h"
#include "platform/SingleInstance.h"
#include "platform/StartupTrace.h"
#include "platform/StartupWarmup.h"
#include "platform/SystemClock.h"
#include "platform/TaskPools.h"
#include "platform/TerminationSignals.h"
#include "platform/TlsLibrary.h"
#include "platform/Translations.h"
#include "recipe/PublicRecipeCatalog.h"
#include "resources/BundledResources.h"
#include "thumbnails/ThumbnailCache.h"
#include "viewer/TinvaBokehBackground.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QLocale>
#include <QScreen>

#include <memory>
#include <optional>

namespace mirvak {
namespace {

// Command-line arguments as absolute, clean paths; file URLs are taken as their paths.
QStringList absolutePaths(const QStringList &arguments)
{
    QStringList paths;
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        QString path = argument;
        if (argument.startsWith(QLatin1String("file:"))) {
            const QUrl url(argument);
            if (!url.isLocalFile())
                continue;
            path = url.toLocalFile();
        }
        paths.append(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    }
    return paths;
}

QList<QUrl> fileUrls(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

// True when the running instance took the paths. Runs the application's own event loop until the
// answer arrives (no window exists yet; the forward itself gives up after its time-out).
bool forwardToRunningInstance(SingleInstance &instance, const QStringList &paths)
{
    std::optional<SingleInstance::ForwardResult> result;
    QObject::connect(&instance, &SingleInstance::forwardFinished, QCoreApplication::instance(),
                     [&result](SingleInstance::ForwardResult finished) {
                         result = finished;
                         QCoreApplication::exit(0);
                     });
    instance.forward(paths);
    if (!result)
        QCoreApplication::exec();
    QObject::disconnect(&instance, &SingleInstance::forwardFinished, QCoreApplication::instance(), nullptr);
    if (result != SingleInstance::ForwardResult::accepted)
        qWarning("MIRVAK.qx: the running instance did not take the request; opening here instead.");
    return result == SingleInstance::ForwardResult::accepted;
}

} // namespace

BriskletApp::BriskletApp(AppPreferences *preferences, EquipmentBlueprints *equipmentCatalogue,
                         CameraBrowser *cameraBrowser, ThumbnailCache *thumbnailCache,
                         DesktopAccessibility *accessibility, PublicRecipeCatalog *recipeCatalog,
                         PhotoLocationSheets *locationSheets, LaunchDecode *launchDecode,
                         LaunchFacts *launchFacts, FirstFrameGate *firstFrame, QObject *parent)
    : QObject(parent)
{
    WindowManager::Dependencies parts;
    parts.preferences = preferences;
    parts.cameraBrowser = cameraBrowser;
    parts.equipmentCatalogue = equipmentCatalogue;
    parts.recipeCatalog = recipeCatalog;
    parts.locationSheets = locationSheets;
    parts.accessibility = accessibility;
    parts.thumbnailCache = thumbnailCache;
    parts.launchDecode = launchDecode;
    parts.launchFacts = launchFacts;
    m_windowManager = new WindowManager(std::move(parts), this);

    BriskletCommands::Handlers handlers;
    m_about = new AboutWindowController(&AboutWindowController::BundleInfo::fromApplication, this);
    handlers.showAbout = [this] { m_about->show(); };
    handlers.showSettings = [this] { m_settings->show(); };
    handlers.quit = [this] { m_delegate->requestQuit(); };
    m_commands = new BriskletCommands(m_windowManager, std::move(handlers), this);
    m_settings = new SettingsWindowController(preferences, m_commands->applicationActions(), this);

    AppDelegate::Dependencies delegateParts;
    delegateParts.windowManager = m_windowManager;
    delegateParts.preferences = preferences;
    delegateParts.equipmentCatalogue = equipmentCatalogue;
    delegateParts.firstFrame = firstFrame;
    m_delegate = new AppDelegate(std::move(delegateParts), this);
}

BriskletApp::~BriskletApp()
{
    // Windows first (the settings window, then the viewer windows), then what they use.
    delete m_settings;
    delete m_about;
    delete m_delegate;
    delete m_windowManager;
    delete m_commands;
}

int BriskletApp::run(int argc, char **argv)
{
    StartupTrace::mark("main");
    TaskPools::askForShortSlices();
    // A launch naming one photo and nothing else starts that photo's stand-in before the
    // application object is made; options (Qt's own among them) are left to the parser below.
    LaunchDecode::EarlyStandIn earlyStandIn;
    if (argc == 2 && argv[1][0] != '-')
        earlyStandIn = LaunchDecode::startEarly(absolutePaths({QString::fromLocal8Bit(argv[1])}).value(0),
                                                LaunchDecode::newWindowStandInLongSide(1.0));
    QApplication application(argc, argv);
    StartupTrace::mark("application object made");
    StartupWarmup warmup;
    StartupTraceWatcher traceWatcher;
    if (StartupTrace::isOn())
        application.installEventFilter(&traceWatcher);
    QCoreApplication::setApplicationName(QStringLiteral("MIRVAK.qx"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MIRVAK_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("qx.mirvak.Mirvak"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A photo viewer that shows the colour recipe of each photo."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("paths"), QStringLiteral("Photos or folders to open."),
                                 QStringLiteral("[paths...]"));
    // Ends the process at once for --help, --version and unknown options (exit(), no destructors):
    // no thread of ours may run yet.
    parser.process(application);
    // The session bus is reached once, beside the construction below: the event loop's start asks for
    // it (the accessibility bridge) and would otherwise wait for it on the GUI thread.
    warmup.start({StartupWarmup::sessionBus()});
    const QStringList paths = absolutePaths(parser.positionalArguments());

    // One instance per user: a later launch hands its paths over and ends. When the running
    // instance cannot be reached, this one runs on its own rather than dropping the request.
    std::unique_ptr<SingleInstance> instance;
    if (Result<QString, RuntimeDirectoryError> directory = RuntimeDirectory::locate()) {
        instance = std::make_unique<SingleInstance>(*directory);
        const Result<SingleInstance::Role, SingleInstance::StartError> role = instance->start();
        if (role && *role == SingleInstance::Role::secondary && forwardToRunningInstance(*instance, paths)) {
            TaskPools::finish(std::chrono::seconds(3)); // the stand-in begun above
            return 0;
        }
        if (!role)
            qWarning("MIRVAK.qx: another launch cannot reach this one (no single-instance socket).");
    } else {
        qWarning("MIRVAK.qx: no private runtime folder; other launches open their own windows.");
    }

    StartupTrace::mark("single-instance check done");
    // The program's one copy of each shared object, handed to whatever uses it.
    DefaultsStore defaults(DefaultsStore::defaultFilePath());
    AppPreferences preferences(&defaults);
    // The thumbnails of every window; its thread starts with the first thumbnail asked for.
    ThumbnailCache thumbnailCache;
    if (StartupTrace::isOn()) {
        QObject::connect(&thumbnailCache, &ThumbnailCache::thumbnailFinished, &thumbnailCache,
                         [](const QString &, const QImage &) { StartupTrace::mark("thumbnail answered"); });
    }

    // One photo named on the command line decodes while everything below and its window are built.
    // Its thumbnail (the filmstrip's first cell) is reduced from that decode rather than decoded
    // from the file a second time at the same moment.
    const ImageDecodeMode launchMode = decodeMode(preferences.imageDynamicRange());
    std::function<void(const DecodedImage &)> launchDecoded;
    if (paths.size() == 1) {
        // Called on a decoding thread for a stand-in; the cache outlives every decode (the pools
        // are finished before it goes).
        launchDecoded = [cache = &thumbnailCache, path = paths.first()](const DecodedImage &image) {
            StartupTrace::mark("launch decode answered");
            cache->supply(path, image);
        };
    }
    // The cache is told to expect the image before the decode is made: its stand-in, when begun
    // early, may already be handed over before the constructor returns, and an image the cache
    // does not expect is dropped (the filmstrip's cell would wait for it for ever).
    if (launchDecoded && LaunchDecode::wouldDecode(preferences, paths.first()))
        thumbnailCache.expect(paths.first());
    LaunchDecode launchDecode =
        paths.size() == 1
            ? LaunchDecode(preferences, paths.first(), launchMode, ImagePreloadCache::create(), launchDecoded,
                           LaunchDecode::newWindowStandInLongSide(), std::move(earlyStandIn))
            : LaunchDecode();
    StartupTrace::mark("preferences read, launch decode asked for");
    ExifPropertyReader::initialize(); // before any background metadata read
    StartupTrace::mark("exiv2 ready");
    // The one photo's facts are read beside the window's construction, so its first frame can
    // show them (a folder's read fails at once and is dropped).
    LaunchFacts launchFacts = paths.size() == 1 ? LaunchFacts(paths.first(), TaskPools::io()) : LaunchFacts();
    EquipmentBlueprints equipmentCatalogue(EquipmentBlueprints::defaultRoot(),
                                           EquipmentBlueprints::endpointFor(recipeServiceBaseUrl(&defaults)));
    StartupTrace::mark("equipment catalogue made");
    // Cameras are looked for only once the first camera picker asks.
    SystemClock cameraClock;
    GphotoCameraBackend cameraBackend(cameraClock);
    CameraBrowser cameraBrowser(cameraBackend, cameraClock);
    StartupTrace::mark("camera browser made");
    // The display font is registered before any text is measured: registering a font drops the
    // font engines loaded until then, and the window would load them again.
    BundledResources::displayFontFamily();
    const QVariant languageOverride = defaults.value(QString::fromLatin1(Translations::languageOverrideKey));
    const QStringList systemLanguages = QLocale::system().uiLanguages();
    Translations::install(languageOverride, systemLanguages, BundledResources::translationsDirectory());
    // Han characters in the glyph forms of the interface language: its CJK face follows the
    // default family, ahead of the face fontconfig would pick for the system locale.
    if (const QString face =
            Translations::hanFontFamily(Translations::interfaceLanguage(languageOverride, systemLanguages));
        !face.isEmpty()) {
        // The family actually drawn, not a fontconfig alias such as "Sans Serif" that a family
        // list would pass over.
        QFont font = QApplication::font();
        font.setFamilies({QFontInfo(font).family(), face});
        QApplication::setFont(font);
    }

    StartupTrace::mark("translations and fonts set");
    // What the first frame does not show starts once that frame is on screen.
    SystemClock firstFrameClock;
    FirstFrameGate firstFrame;
    firstFrame.start(firstFrameClock);

    // The TLS library loads on a background thread from the first frame on (beside the window's
    // construction it delayed that frame): the equipment refresh, a few steps later, finds it ready.
    firstFrame.defer([] { TlsLibrary::prepare(); });

    // The desktop's reduce-motion and contrast settings, followed over the settings portal. Until
    // the portal answers, motion is on; the first frame looks the same either way.
    DesktopAccessibility accessibility(nullptr);
    firstFrame.defer([&accessibility] { accessibility.setPortal(std::make_unique<DBusSettingsPortal>()); });

    StartupTrace::mark("settings portal asked");
    // The public recipe catalogue: its cached list is read in the background from now on.
    PublicRecipeCatalog recipeCatalog(recipeServiceBaseUrl(&defaults),
                                      PublicRecipeCatalog::defaultCacheFilePath());
    // Its download, asked for when the first recipe column shows, waits for the first frame: the
    // first request loads the TLS library on the GUI thread.
    recipeCatalog.holdAutomaticDownload();
    firstFrame.defer([&recipeCatalog] { recipeCatalog.releaseAutomaticDownload(); });

    // The location sheets: map tiles (cached on disk, the address pattern a setting), one position
    // request per sheet, and the notice of a rewritten photo's position.
    SystemClock tileClock;
    MapTileService tiles(&defaults, MapTileService::defaultCacheDirectory(), tileClock);
    PhotoLocationNotifier locationNotifier;
    PhotoLocationSheets locationSheets(locationNotifier, tiles, tileClock,
                                       [] { return std::make_unique<QtPositionProvider>(); });

    StartupTrace::mark("recipe catalogue, map tiles, location sheets made");
    // The image format plugins' list is read away from the GUI thread while it builds the window
    // (the window's first standard icon reads it). Started once the GUI thread has started its
    // threads above: while a plugin is being loaded, starting a thread waits for the loader.
    warmup.start({StartupWarmup::imageFormats()});
    // The backdrop's circles, drawn at the screen's ratio while the window is built.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        warmup.start(
            {[ratio = screen->devicePixelRatio()] { TinvaBokehBackground::prepareCirclePictures(ratio); }});
    }
    BriskletApp app(&preferences, &equipmentCatalogue, &cameraBrowser, &thumbnailCache, &accessibility,
                    &recipeCatalog, &locationSheets, &launchDecode, &launchFacts, &firstFrame);
    StartupTrace::mark("application controller made");
    AppDelegate &delegate = app.delegate();
    delegate.install();
    delegate.applicationWillFinishLaunching();
    if (instance && instance->role() == SingleInstance::Role::primary) {
        QObject::connect(instance.get(), &SingleInstance::openRequested, &delegate,
                         [&delegate](const QStringList &requested) {
                             if (!requested.isEmpty())
                                 delegate.openURLs(fileUrls(requested));
                             else if (delegate.didFinishLaunching())
                                 delegate.reopen();
                         });
    }
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &delegate,
                     &AppDelegate::terminationRequested);

    delegate.openURLs(fileUrls(paths));
    delegate.applicationDidFinishLaunching();
    StartupTrace::mark("launch done, event loop starts");
    const int code = application.exec();
    warmup.wait(); // it may still use the application object
    // The session is written and every window is gone: background work gets a short while to end
    // (a copy being written) while the application and the shared objects it may use still exist,
    // and the process never waits for a read the system does not answer.
    if (!TaskPools::finish(std::chrono::seconds(3)))
        qWarning("MIRVAK.qx: background work still running at exit is abandoned.");
    return code;
}

int BriskletApp::main(int argc, char **argv)
{
    ProcessMemory::configureAllocator();
    return run(argc, argv);
}

} // namespace mirvak
