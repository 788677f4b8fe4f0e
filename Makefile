# Front door for newcomers and CI. Every target installs what it needs first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Where `make install` puts the game (DESTDIR, when given, is prepended as usual).
PREFIX ?= /usr/local

.PHONY: deps configure build play test bench asan soak install package clean web-deps web serve test-web
WEB ?= build-web
PORT ?= 8080

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@scripts/play $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The executable, the asset pack under share/critterdrive, the desktop entry, icons and metainfo.
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package (build/critterdrive_VERSION_ARCH.deb) that installs under /usr.
package: build
	@cd $(BUILD) && cpack -G DEB

bench: build
	@scripts/bench $(BUILD)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, in its own build tree.
asan:
	@$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Debug -DCRITTERDRIVE_SANITIZE=ON"

# A long monkey campaign against the game as built: EVENTS commands (three million unless told),
# or MINUTES minutes when given, from seed SEED, with every failure kind shrunk to a short repro
# under $(BUILD)/monkey-soak; it ends with the worst frames of all the runners and their p99.9.
EVENTS ?= 3000000
SEED ?= 1
MINUTES ?=
SOAK_JOBS ?= 0
soak: build
	@$(BUILD)/tools/monkey/critterdrive_monkey --runner $(BUILD)/critterdrive --events $(EVENTS) --seed $(SEED) \
		$(if $(MINUTES),--minutes $(MINUTES)) --jobs $(SOAK_JOBS) --frame-times --out $(BUILD)/monkey-soak

# The browser build: the libraries from Debian's source packages (built once, cached under
# ~/.cache/critterdrive), then the game with Emscripten into $(WEB)/.
web-deps:
	@scripts/install-deps --web

web: configure web-deps
	@scripts/build-web $(WEB) $(BUILD) $(JOBS)

# Serves $(WEB)/ on 127.0.0.1 (PORT=8080) for a browser on this machine.
serve: web
	@scripts/serve-web $(WEB) $(PORT)

# The browser build's tests: the node runner against the desktop one, and the page in Chromium.
test-web: build web
	@scripts/test-web $(WEB) $(BUILD)

clean:
	rm -rf $(BUILD) build-asan $(WEB)
