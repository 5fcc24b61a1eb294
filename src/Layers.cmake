# The folders of src/, one library each, from the bottom up. A folder is built on the folders it
# names after DEPENDS (and on what they are built on); only their headers are on its include
# path, so an include that runs against the layers does not compile. The build writes the same
# map to layers.txt in the build folder, and tools/include-map.py checks every include of src/
# against it (make test). DESIGN.md and the README's Layout section draw the picture.
#
# Each folder lists its source files. A new file goes into its folder's list, in order; the
# configure step stops while a .cpp under src/ is in no list, or a listed file is gone, so a
# file cannot be left out of the build by a merge.

puka_layer(engine
    # Box2D is the engine's own business: no other folder gets its headers or its types.
    PRIVATE_LIBS box2d::box2d
    SOURCES
        Animator.cpp
        Audio.cpp
        AudioChannel.cpp
        Banners.cpp
        BuiltinTypes.cpp
        Camera.cpp
        DateTime.cpp
        Engine.cpp
        Focus.cpp
        Frame.cpp
        JsonText.cpp
        KeyBindings.cpp
        Localization.cpp
        Log.cpp
        Object.cpp
        Panel.cpp
        Physics.cpp
        PhysicsArena.cpp
        PrefStore.cpp
        Query.cpp
        Random.cpp
        Render.cpp
        ResumeCountdown.cpp
        SafeFiles.cpp
        Settings.cpp
        Shell.cpp
        Snapshot.cpp
        Sprites.cpp
        StoreCommits.cpp
        TimeText.cpp
        TypeRegistry.cpp
        UI.cpp
        WorldShift.cpp
)

puka_layer(profile
    DEPENDS engine
    SOURCES
        Balance.cpp
        ProfileKeys.cpp
)

puka_layer(services
    DEPENDS profile
    SOURCES
        AdsSettings.cpp
        ScreenShotShare.cpp
        notifController.cpp
        playGamesController.cpp
        soundManager.cpp
)

# The game's folders: each on the service interfaces; the run on the world it streams, the replays
# on the run they record.
puka_layer(world
    DEPENDS services
    SOURCES
        BackgroundMoveScript.cpp
        CameraFollow.cpp
        Collected.cpp
        CollectedD.cpp
        CounterFlyIn.cpp
        MissileBurst.cpp
        RandomCD.cpp
        RotateObs.cpp
        SelfDestruct.cpp
        SpawnEnvi.cpp
        SpawnObs.cpp
        Spawning.cpp
        SpwanCoins.cpp
        SpwanDiamonds.cpp
        coinMagnets.cpp
        destroyObs.cpp
)

puka_layer(run
    DEPENDS world
    SOURCES
        BulletController.cpp
        GameManager.cpp
        GameManagerRewards.cpp
        GameManagerSkills.cpp
        GameManagerTutorial.cpp
        HitFeedback.cpp
        PlayerControl.cpp
        RunServices.cpp
)

puka_layer(menu
    DEPENDS services
    SOURCES
        ComfortPage.cpp
        MenuCatIdle.cpp
        MenuController.cpp
        MenuFeature.cpp
        MenuFrame.cpp
        MenuInventory.cpp
        MenuLucky.cpp
        MenuPrizeFlight.cpp
        MenuQuests.cpp
        MenuSettings.cpp
        MenuShop.cpp
        MenuSkins.cpp
        MenuSpin.cpp
)

puka_layer(timed
    DEPENDS services
    SOURCES
        DailyRewardUI.cpp
        DailyRewards.cpp
        DailyRewardsCore.cpp
        DailyRewardsInterface.cpp
        EnergyTimer.cpp
        FullNotice.cpp
        HeartTimer.cpp
        IntegrationDailyRewards.cpp
        IntegrationTimedRewards.cpp
        RegenTimer.cpp
        Reward.cpp
        RewardTotal.cpp
        TimedRewardUI.cpp
        TimedRewards.cpp
        TimedRewardsInterface.cpp
        WorldClock.cpp
        WorldClockBuilder.cpp
)

puka_layer(startup
    DEPENDS services
    SOURCES
        IntroController.cpp
        TitleLife.cpp
)

puka_layer(replay
    DEPENDS run
    SOURCES
        Ghost.cpp
        Recording.cpp
        ReplayLibrary.cpp
        ReplayMenu.cpp
        ReplayPlayer.cpp
        ReplayRecorder.cpp
        ReplaySeek.cpp
        RunTrack.cpp
)

# The platform implements the service interfaces for the desktop and the browser, over every game
# folder (its games screen hands a fetched run to the replay library).
puka_layer(platform
    DEPENDS world run menu timed startup replay
    PUBLIC_LIBS ${PUKA_PLATFORM_LIBS}
    SOURCES
        BoardProtocol.cpp
        Compositor.cpp
        DataDir.cpp
        DesktopGamesScreen.cpp
        DesktopGamesService.cpp
        DesktopIdentity.cpp
        DesktopNotifications.cpp
        DesktopRewardedVideo.cpp
        DesktopServices.cpp
        DesktopShareSheet.cpp
        DesktopSqlite.cpp
        DesktopStorePurchase.cpp
        DesktopToast.cpp
        DesktopVideoOverlay.cpp
        FrameDamage.cpp
        LogFile.cpp
        SaveTransfer.cpp
        SdlAudio.cpp
        SdlDrawCache.cpp
        SdlRenderer.cpp
        SdlRendererPictures.cpp
        SpanCoverage.cpp
        SqlitePrefBackend.cpp
        SvgRaster.cpp
        SystemClock.cpp
        SystemLanguage.cpp
        UserScheduler.cpp
    DESKTOP
        BoardClient.cpp
        BoardCrypto.cpp
        CurlHttpClient.cpp
        DesktopMainLoop.cpp
        DesktopShell.cpp
        OnlineBoard.cpp
    WEB
        WebHttpClient.cpp
        WebMainLoop.cpp
        WebNotifier.cpp
        WebPage.cpp
        WebShareSheet.cpp
        WebShell.cpp
)

# main.cpp goes into each program that starts the game (puka, puka_faulty), not into the library.
puka_layer(app
    DEPENDS platform
    SOURCES
        Autoplay.cpp
        BoardSubmit.cpp
        Boot.cpp
        GameServices.cpp
        Options.cpp
        Replays.cpp
        Run.cpp
        ScriptCommands.cpp
        ScriptPrint.cpp
        ScriptRunner.cpp
        SessionGuard.cpp
        Signals.cpp
        StartupError.cpp
        Stats.cpp
        Transfer.cpp
        WindowLoop.cpp
    PROGRAM
        main.cpp
)

# The online board's server (puka-server) is built on the game itself: it plays every submitted
# run again. The browser build has no server.
if(NOT EMSCRIPTEN)
    pkg_check_modules(BOARD REQUIRED IMPORTED_TARGET cpp-httplib libpqxx)
    puka_layer(server
        DEPENDS app
        PUBLIC_LIBS PkgConfig::BOARD
        SOURCES
            BoardApi.cpp
            PostgresStore.cpp
            RateLimiter.cpp
            Sandbox.cpp
            ServerOptions.cpp
            SqliteStore.cpp
            Verifier.cpp
            VerifyChild.cpp
            Workers.cpp
        PROGRAM
            main.cpp
    )
endif()
