# Thin wrapper around CMake: `make` builds the DLL, `make test` runs the suite under Wine,
# `make bench` runs the benchmark (not part of the tests), `make sign` signs the DLL and
# lumaro-call.exe into build/signed, `make dist` zips the caller's kit into build/dist.
BUILD_DIR ?= build
CMAKE_FLAGS ?=

.PHONY: all deps configure test bench sign dist clean

all: configure
	cmake --build $(BUILD_DIR) --parallel

deps:
	@bash cmake/install-deps.sh

configure: deps
	@test -f $(BUILD_DIR)/CMakeCache.txt || \
	    cmake -S . -B $(BUILD_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-mingw32.cmake \
	        -DCMAKE_BUILD_TYPE=MinSizeRel $(CMAKE_FLAGS)

test: all
	cd $(BUILD_DIR) && ctest --output-on-failure

bench: configure
	cmake --build $(BUILD_DIR) --target bench

# Signing settings are read from the environment: see cmake/sign.sh and the README.
sign: all
	sh cmake/sign.sh $(BUILD_DIR)

# The layout of `cmake --install`, as a versioned zip; signed files when `make sign` ran. Its
# last line says whether the zip is signed.
dist: all
	cd $(BUILD_DIR) && cpack --config CPackConfig.cmake
	@sh cmake/dist-report.sh $(BUILD_DIR)/dist/LumaroInstUtils-*-win32.zip

clean:
	rm -rf $(BUILD_DIR)

# `make screenshot` remakes docs/dialog.png: Wine's X11 driver on Xvfb (or $DISPLAY), Wine's
# own fonts, and xwd + convert to grab the screen.
.PHONY: screenshot
screenshot: all
	@bash cmake/install-deps.sh xvfb x11-apps imagemagick fonts-wine
	sh tests/screenshot/take-screenshot.sh $(BUILD_DIR) docs/dialog.png
