# The two quick-start commands (make play, make test) plus benchmarks and sanitizers.
JOBS ?= $(shell nproc)
BIN := build/release/puka

.PHONY: play test bench asan deps build game parts install package installcheck screens fuzz soak killall mixcheck monkey \
	divergence loadtest clean web web-serve test-web web-screens format-scenes

deps:
	@tools/deps.sh

build: deps
	@cmake --preset release > /dev/null
	@cmake --build --preset release -j $(JOBS)

# Only the game: the test and benchmark programs are built by make test.
game: deps
	@cmake --preset release > /dev/null
	@cmake --build --preset release -j $(JOBS) --target puka

play: game
	$(BIN)

test: build
	@ctest --preset release -j $(JOBS)

# What an install holds beside the assets: the game, the board server, the icons, manual page and changelog
# (nothing of the tests or benchmarks is built for it).
parts: deps
	@cmake --preset release $(if $(MAINTAINER),-DPUKA_MAINTAINER="$(MAINTAINER)",-UPUKA_MAINTAINER) > /dev/null
	@cmake --build --preset release -j $(JOBS) --target puka puka-server puka_install_parts

# The game in PREFIX/games, its assets, a desktop entry, icons, AppStream metainfo, the manual
# page and the copyright file under PREFIX/share.
PREFIX ?= /usr/local
install: parts
	@cmake --install build/release --prefix $(PREFIX)

# A .deb (CPack) in build/release for Debian 12; MAINTAINER="Name <address>" names its
# maintainer (default: the project's address).
package: parts
	@cd build/release && cpack -G DEB
	@ls build/release/*.deb

# Installs into a temporary prefix and starts the installed game from another folder, then
# builds the .deb and checks it with lintian.
installcheck: parts
	@tools/installcheck.sh

bench: build
	@tools/bench.sh

asan: deps
	@cmake --preset asan > /dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# libFuzzer targets built with clang in build/fuzz, each run for FUZZ_SECONDS against its
# committed corpus; new inputs go to build/fuzz/corpus, crashes to build/fuzz/crashes.
# CI runs every target for a few seconds (FUZZ_SECONDS=3); run it long before a release.
FUZZ_SECONDS ?= 60
fuzz:
	@tools/deps.sh fuzz
	@cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DPUKA_FUZZ=ON -DPUKA_BUILD_TESTS=OFF -DPUKA_BUILD_BENCH=OFF > /dev/null
	@cmake --build build/fuzz --target fuzz_all -j $(JOBS)
	@mkdir -p build/fuzz/crashes
	@for t in build/fuzz/fuzz/fuzz_*; do n=$${t##*/fuzz_}; mkdir -p build/fuzz/corpus/$$n; \
		echo "fuzz: $$n for $(FUZZ_SECONDS) s"; \
		$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
			$$(test -f fuzz/$$n.dict && echo -dict=fuzz/$$n.dict) \
			-artifact_prefix=build/fuzz/crashes/$$n- build/fuzz/corpus/$$n fuzz/corpus/$$n || exit 1; \
	done

# Two hours of game time played by the built-in pilot in a fresh data folder (tutorial marked
# done, since the pilot plays normal runs): prints the stats (memory and live objects at 10 and
# 60 minutes and at the end) and fails on an error in the log.
SOAK_FRAMES ?= 432000
soak: build
	@rm -rf build/soak && mkdir -p build/soak
	@printf 'prefs-set Mtutorial int 1\n' > build/soak/seed.script
	@$(BIN) --headless --data-dir build/soak --script build/soak/seed.script
	$(BIN) --headless --autoplay --seed 1 --frames $(SOAK_FRAMES) --stats --data-dir build/soak
	@! grep '^error' build/soak/puka.log || (echo "soak: errors in build/soak/puka.log" && false)

# The kill test in full: every action session and an import killed at every write, sync,
# truncate, unlink, rename and open of every file the game keeps, the way to each action
# included (make test kills at the points of the actions themselves).
killall: build
	PUKA_KILLALL=1 build/release/test_reliability --gtest_filter='*KillAction*:KillEveryAction*:FaultInjection.Killed*'

# The replay divergence test in full: autoplay sessions of 50 seeds, two minutes each, every
# recorded run played again headless and in a window, and scripted sessions of 110 seeds through
# every input route, every kept run played again state check by state check (make test plays
# three short autoplay sessions and four scripted ones).
DIVERGENCE_SEEDS ?= 50
DIVERGENCE_FRAMES ?= 7200
DIVERGENCE_SCRIPTED ?= 110
divergence: build
	PUKA_DIVERGENCE_SEEDS=$(DIVERGENCE_SEEDS) PUKA_DIVERGENCE_FRAMES=$(DIVERGENCE_FRAMES) \
		PUKA_DIVERGENCE_SCRIPTED=$(DIVERGENCE_SCRIPTED) build/release/test_replay --gtest_filter='Divergence*'

# puka-server under load on loopback: LOAD_SUBMISSIONS submissions of LOAD_RUNS distinct real runs
# (recorded once into build/loadtest) from LOAD_PLAYERS players, LOAD_CLIENTS at a time, with
# board reads between; prints the verification rate per worker core and the reads' p50 and p99.
LOAD_RUNS ?= 2000
LOAD_SUBMISSIONS ?= 10000
LOAD_PLAYERS ?= 200
LOAD_CLIENTS ?= 100
LOAD_WORKERS ?= 4
loadtest: build
	@build/release/puka_loadtest --runs $(LOAD_RUNS) --submissions $(LOAD_SUBMISSIONS) --players $(LOAD_PLAYERS) \
		--clients $(LOAD_CLIENTS) --workers $(LOAD_WORKERS)

# Random seeded sessions through the real binary (MONKEY_SEEDS x MONKEY_MINUTES of game time),
# every invariant checked after each step; a failure prints its seed and shortest script.
MONKEY_SEEDS ?= 20
MONKEY_MINUTES ?= 30
monkey: build
	@build/release/puka_monkey --seeds $(MONKEY_SEEDS) --minutes $(MONKEY_MINUTES) --jobs $(JOBS)

# Rewrites the scene and template files in their canonical layout (make test checks it).
format-scenes:
	@tools/format-scenes.py assets/scenes assets/templates

# One PNG per screen in docs/screens/, from a scripted session with a new profile (in English,
# whatever the machine's language: a new profile follows the system's), and the online board's
# screen, from a puka-server on loopback.
screens: build
	@mkdir -p docs/screens
	@d=$$(mktemp -d) && SDL_PREFERRED_LOCALES=en $(BIN) --headless --seed 7 --clock 2026-03-01T09:00:00 --data-dir $$d \
		--script tools/screens.script; rc=$$?; rm -rf $$d; exit $$rc
	@tools/screens-board.sh > /dev/null
	@ls docs/screens

# 40 s of the pilot playing in a window, recorded through SDL's disk audio driver twice (as heard,
# and with the effects at 0): the effects must stand at least 12 dB over the music's median.
mixcheck: build
	@tools/mixcheck.sh $(BIN)

# The browser build: build/web/ (index.html, index.js, index.wasm and index.data, the packed
# assets) from the same sources, with emscripten and libraries built from Debian's sources
# (tools/deps.sh web; the first time takes a while). Never part of make test.
WEB_PORT ?= 8080
web:
	@tools/deps.sh web
	@cmake --preset release > /dev/null && cmake --build --preset release -j $(JOBS) --target puka_icons > /dev/null
	@build/release/puka_icons --web assets/icons/puka.svg build/web-icons
	@. build/web-deps/env.sh && unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER && \
		emcmake cmake -S . -B build/web-obj -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=$$PUKA_WEB_PREFIX \
		-DCMAKE_FIND_ROOT_PATH=$$PUKA_WEB_PREFIX > build/web-obj.log 2>&1 || (cat build/web-obj.log && false)
	@. build/web-deps/env.sh && cmake --build build/web-obj -j $(JOBS)
	@ls -l build/web

# Serves build/web on http://127.0.0.1:$(WEB_PORT)/ for trying it in a browser.
web-serve: web
	python3 tools/web/serve.py build/web $(WEB_PORT)

# Plays build/web in Debian's chromium, headless (see tests/web/*.test.cjs).
test-web: web
	@tools/web/test.sh

# The same, writing the page's screenshots to docs/screens/web-*.png.
web-screens: web
	@PUKA_SCREENS=$(CURDIR)/docs/screens tools/web/test.sh

clean:
	rm -rf build
