# Thin wrapper around CMake: `make` builds the DLL, `make test` runs the suite under Wine,
# `make screenshot` remakes docs/dialog.png.
BUILD_DIR ?= build
CMAKE_FLAGS ?=

.PHONY: all deps configure test screenshot clean

all: configure
	cmake --build $(BUILD_DIR) --parallel

deps:
	@bash cmake/install-deps.sh

configure: deps
	@test -f $(BUILD_DIR)/CMakeCache.txt || \
	    cmake -S . -B $(BUILD_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-mingw32.cmake \
	        -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

test: all
	cd $(BUILD_DIR) && ctest --output-on-failure

# Wine's X11 driver on Xvfb (or $$DISPLAY), its own fonts, and xwd + convert to grab the screen.
screenshot: all
	@bash cmake/install-deps.sh xvfb x11-apps imagemagick fonts-wine
	sh tests/screenshot/take-screenshot.sh $(BUILD_DIR) docs/dialog.png

clean:
	rm -rf $(BUILD_DIR)
