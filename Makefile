# Thin wrapper around CMake. Two build trees from the same sources: $(BUILD_DIR) (build/) holds
# the 32-bit DLL, $(BUILD_DIR)/x64 the 64-bit one. `make` builds both, `make test` runs both
# suites under Wine, `make bench` runs the benchmark for both and `make stress`
# the link-swapping stress run of both DLLs (neither is part of the tests),
# `make sign` signs each tree's DLL and lumaro-call.exe into its signed/ folder, `make dist`
# zips each tree's kit into its dist/ folder (one zip per architecture). The trees are built as
# shipped (MinSizeRel, CMakeLists.txt's default); CMAKE_FLAGS=-DCMAKE_BUILD_TYPE=Debug with
# another BUILD_DIR gives a build for a debugger.
BUILD_DIR ?= build
X64_BUILD_DIR ?= $(BUILD_DIR)/x64
CMAKE_FLAGS ?=

.PHONY: all deps configure test bench sign dist clean

all: configure
	cmake --build $(BUILD_DIR) --parallel
	cmake --build $(X64_BUILD_DIR) --parallel

deps:
	@bash cmake/install-deps.sh

# configure_tree DIR TOOLCHAIN
configure_tree = test -f $(1)/CMakeCache.txt || \
	    cmake -S . -B $(1) -DCMAKE_TOOLCHAIN_FILE=cmake/$(2) $(CMAKE_FLAGS)

configure: deps
	@$(call configure_tree,$(BUILD_DIR),toolchain-i686-mingw32.cmake)
	@$(call configure_tree,$(X64_BUILD_DIR),toolchain-x86_64-mingw32.cmake)

# Both trees' suites at once, each line marked with its tree; each tree's tests of one prefix
# run one at a time, the prefixes side by side. Fails when either fails, after both have run.
CTEST = ctest --output-on-failure
test: all
	@rm -f $(BUILD_DIR)/ctest.status $(X64_BUILD_DIR)/ctest.status
	@{ (cd $(BUILD_DIR) && $(CTEST) -j3 2>&1; echo $$? >ctest.status) | sed -u 's/^/[32-bit] /' & \
	   (cd $(X64_BUILD_DIR) && $(CTEST) -j2 2>&1; echo $$? >ctest.status) | sed -u 's/^/[64-bit] /' & \
	   wait; }
	@status=0; for tree in $(BUILD_DIR) $(X64_BUILD_DIR); do \
	    if [ "$$(cat $$tree/ctest.status 2>/dev/null)" = 0 ]; then echo "$$tree: all tests passed"; \
	    else echo "$$tree: tests FAILED"; status=1; fi; \
	done; exit $$status

# Each DLL's figures in its own prefix, one after the other, then their ratios side by side.
bench: configure
	cmake --build $(BUILD_DIR) --target bench
	cmake --build $(X64_BUILD_DIR) --target bench
	@sh tests/bench/bench-summary.sh $(BUILD_DIR)/bench/bench.log $(X64_BUILD_DIR)/bench/bench.log

.PHONY: stress
stress: all
	sh tests/stress/run-stress.sh $(BUILD_DIR) $(X64_BUILD_DIR)

# Signing settings are read from the environment: see cmake/sign.sh and CONTRIBUTING.md. A signed
# folder named in LUMARO_SIGNED_DIR holds the 32-bit files, its x64/ the 64-bit ones.
X64_SIGNED_DIR = LUMARO_SIGNED_DIR=$${LUMARO_SIGNED_DIR:+$$LUMARO_SIGNED_DIR/x64}
sign: all
	sh cmake/sign.sh $(BUILD_DIR)
	$(X64_SIGNED_DIR) sh cmake/sign.sh $(X64_BUILD_DIR)

# The layout of `cmake --install`, as a versioned zip per architecture, each in its tree's
# dist/; signed files when `make sign` ran. Its last lines say whether each zip is signed.
dist: all
	cd $(BUILD_DIR) && cpack --config CPackConfig.cmake
	cd $(X64_BUILD_DIR) && $(X64_SIGNED_DIR) cpack --config CPackConfig.cmake
	@sh cmake/dist-report.sh $(BUILD_DIR)/dist/LumaroInstUtils-*-win32.zip $(X64_BUILD_DIR)/dist/LumaroInstUtils-*-win64.zip

clean:
	rm -rf $(BUILD_DIR) $(X64_BUILD_DIR)

# `make screenshot` remakes docs/dialog.png: Wine's X11 driver on Xvfb (or $DISPLAY), Wine's
# own fonts, and xwd + convert to grab the screen.
.PHONY: screenshot
screenshot: all
	@bash cmake/install-deps.sh xvfb x11-apps imagemagick fonts-wine
	sh tests/screenshot/take-screenshot.sh $(BUILD_DIR) docs/dialog.png
