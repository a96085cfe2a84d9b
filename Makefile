# SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The commands of the README. Everything builds in build/.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
# The build's own progress is enough: no "Entering directory" lines.
MAKEFLAGS += --no-print-directory

.PHONY: all deps test-deps node-modules configure configure-for-use build test run rules install uninstall deb deb-source web serve \
	bench figures signs-sheet test-sanitize fuzz check-deps format-check tidy try-distros test-arches clean

all: build

# What building needs (the tests' libraries among it: a build builds the tests).
deps:
	@scripts/ensure-packages.sh scripts/packages.txt

# What the tests run: the X server and the rest, the validators, emscripten and
# Chromium, Firefox and WebKitGTK's WebDriver for the pages, what builds the
# Debian package, npm for playwright-core and puppeteer-core (the distribution's
# when the machine has none).
test-deps: deps
	@scripts/ensure-packages.sh scripts/packages-test.txt scripts/packages-web.txt scripts/packages-deb.txt
	@command -v npm >/dev/null 2>&1 || scripts/ensure-packages.sh scripts/packages-npm.txt

# A build folder made for running only: without the tests, unless it has them already.
configure-for-use: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DBUILD_TESTING=OFF $(CMAKE_FLAGS) >/dev/null

# A test whose tools are missing is left out: configure's own lines say which.
configure: deps
	@cmake -S . -B $(BUILD) -DBUILD_TESTING=ON $(CMAKE_FLAGS) >/dev/null
	@[ ! -f $(BUILD)/tests-left-out.txt ] || sed 's/^/-- Tests left out: /' $(BUILD)/tests-left-out.txt

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Everything the tests run is installed first, so that none is left out; then
# ctest, and a failure when any test was left out or did not run.
test: test-deps
	@$(MAKE) build
	@scripts/run-tests.sh $(BUILD) $(JOBS)

# The page tests' playwright-core and puppeteer-core in $(BUILD)/node, as their fixture installs it.
node-modules:
	@command -v npm >/dev/null 2>&1 || scripts/ensure-packages.sh scripts/packages-npm.txt
	@cmake -DSOURCE=$(CURDIR)/tests/e2e/browser -DPREFIX=$(abspath $(BUILD))/node -P cmake/npm_ci.cmake >/dev/null

# Each builds only its program and its data.
run: configure-for-use
	@cmake --build $(BUILD) -j $(JOBS) --target signquiz
	@$(BUILD)/signquiz

rules: configure-for-use
	@cmake --build $(BUILD) -j $(JOBS) --target rulequiz
	@$(BUILD)/rulequiz

# make install [PREFIX=/usr/local] [DESTDIR=/tmp/stage] builds what it installs
# and records in $(BUILD)/ the files it wrote, the folders it made and the root
# and prefix it used; make uninstall removes those files and folders under that
# root (scripts/uninstall.sh), refusing in one line when DESTDIR or PREFIX, given,
# names another (or saying, in one line, that no install is recorded).
install: configure-for-use
	@cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(abspath $(PREFIX)) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target signquiz rulequiz icons dist_files
	@$(if $(DESTDIR),DESTDIR='$(abspath $(DESTDIR))') cmake --install $(BUILD)

uninstall:
	@scripts/uninstall.sh $(BUILD)

# $(DEB_DIR)/road-quizzes_<version>_<arch>.deb and its -dbgsym package, built
# by dpkg-buildpackage from debian/ in a copy of the files git knows (the tree
# stays clean); $(DEB_DIR)/build.log holds the whole build's output.
DEB_DIR ?= build-deb
deb: deps
	@scripts/ensure-packages.sh scripts/packages-deb.txt
	@scripts/build-deb.sh $(DEB_DIR)

# $(DEB_DIR)/road-quizzes_<version>.dsc, its orig tarball (the files git knows
# but debian/) and debian tarball, and the source .changes: the source package.
deb-source: deps
	@scripts/ensure-packages.sh scripts/packages-deb.txt
	@scripts/build-source-package.sh $(DEB_DIR)

# $(BUILD)/web/: both quizzes for a web page (emscripten), their data embedded,
# where the page tests' fixture builds them too; make serve shows its site/ alone
# on 127.0.0.1, compressed as a real host sends it.
WEB_PORT ?= 8642
web: configure-for-use
	@scripts/ensure-packages.sh scripts/packages-web.txt
	@cmake --build $(BUILD) -j $(JOBS) --target sign_data screens fontc icons
	@cmake -DNATIVE_BUILD=$(abspath $(BUILD)) -DJOBS=$(JOBS) -P cmake/build_web.cmake

serve: web
	@echo "The quizzes are at http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C ends)"
	@node hosts/page/site/serve-site.mjs $(BUILD)/web/site $(WEB_PORT) >/dev/null

# The window's benchmark runs under Xvfb, as the tests do.
bench: test-deps
	@$(MAKE) build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# The measured figures against their baselines, as one table (about ten minutes);
# the page's from $(BUILD)/web and $(BUILD)/node.
figures: test-deps
	@$(MAKE) build
	@$(MAKE) web
	@$(MAKE) node-modules
	@PAGE_FIGURES=$(CURDIR)/bench/hosts/page/page_figures.mjs $(BUILD)/figures

signs-sheet: build
	@cmake --build $(BUILD) --target signs-sheet

# The programs' own handlers for crash signals restore the terminal, so the
# sanitizers leave those signals to them; leaks inside the display libraries are
# not ours.
SANITIZE_ENV = ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

test-sanitize:
	@$(SANITIZE_ENV) $(MAKE) test BUILD=build-sanitize CMAKE_FLAGS="-DQUIZ_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

# make fuzz FUZZ_SECONDS=1200: every fuzz target for that long (default 60 s each).
FUZZ_SECONDS ?= 60
# make test-arches [ARCHES="arm64 armhf i386 s390x"]: as root, the package
# cross-built for each architecture and every test that needs no display,
# browser or terminal run under qemu-user, in a throwaway chroot of this
# machine's release (scripts/test-arches.sh). The chroots stay in $(ARCHES_DIR)
# as tarballs for the next run. Not part of make test.
ARCHES_DIR ?= build-arches
test-arches:
	@scripts/ensure-packages.sh scripts/packages-arches.txt
	@JOBS=$(JOBS) scripts/test-arches.sh $(ARCHES_DIR) $(ARCHES)

fuzz: deps build
	@scripts/ensure-packages.sh scripts/packages-fuzz.txt
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQUIZ_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target $$(cd fuzz && ls *_fuzz.cpp | sed 's/\(.*\)_fuzz.cpp/fuzz_\1/')
	@scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

# make try-distros [DISTROS="bookworm trixie"]: as root, each release in a
# throwaway chroot (mmdebstrap) with a fresh clone of HEAD: make run, make
# rules, make deb with the package installed, played and purged, and make test
# (scripts/try-distros.sh). The base tarballs stay in $(DISTROS_DIR) for the next run.
DISTROS ?= bookworm trixie
DISTROS_DIR ?= build-distros
try-distros:
	@scripts/ensure-packages.sh scripts/packages-distros.txt
	@JOBS=$(JOBS) scripts/try-distros.sh $(DISTROS_DIR) $(DISTROS)

# The layout of every C and C++ source, as .clang-format says (scripts/check-format.sh),
# and the lint of the product code, as .clang-tidy says (scripts/check-tidy.sh: a
# configured build folder is enough).
check-deps:
	@scripts/ensure-packages.sh scripts/packages-check.txt

format-check: check-deps
	@scripts/check-format.sh

tidy: check-deps configure-for-use
	@JOBS=$(JOBS) scripts/check-tidy.sh $(BUILD)

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz $(DEB_DIR)
