# Front door for the usual tasks; CMake does the building.
BUILD        ?= build
JOBS         ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_FLAGS  ?=
# Compiler warnings fail every build the presets make; WERROR=OFF lets one through locally.
WERROR       ?= ON
PRESET_FLAGS  = -DKBL_WERROR=$(WERROR) $(CMAKE_FLAGS)
# The usual build is the relwithdebinfo preset's folder; another BUILD gets the same settings.
BUILD_TREE    = $(if $(filter build,$(BUILD)),--preset relwithdebinfo,$(BUILD))

export QT_QPA_PLATFORM ?= offscreen

.PHONY: all deps configure build test test-unprivileged run bench fuzz test-sanitize format \
	format-check tidy clean package test-package

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset relwithdebinfo -B $(BUILD) $(PRESET_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_TREE) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Root reads and writes whatever it likes; the permission cases need an ordinary user. The tests
# start the programs by their full names, so that user must be able to reach them by those.
test-unprivileged: build
	@if [ "$$(id -u)" -ne 0 ]; then echo "not root: make test already ran the permission cases"; \
	elif runuser -u nobody -- test -x $(abspath $(BUILD))/src/cli/kbl-import 2>/dev/null; then \
		runuser -u nobody -- $(BUILD)/tests/kbl_core_tests --gtest_filter='BadInput.*:HostDirectoryTest.*:DirectoryCreatorTest.*' && \
		runuser -u nobody -- $(BUILD)/tests/cli/kbl_cli_tests --gtest_filter='KblImportTest.*'; \
	else echo "no unprivileged user can reach $(BUILD); permission cases skipped"; fi

# The Debian packages kbl-import_VERSION_amd64.deb and kbl_VERSION_amd64.deb, in $(BUILD).
package: build
	@rm -f $(BUILD)/kbl_*.deb $(BUILD)/kbl-import_*.deb
	@cd $(BUILD) && cpack -G DEB >/dev/null
	@ls $(BUILD)/kbl-import_*.deb $(BUILD)/kbl_*.deb

# Both packages unpacked into a throwaway root: their programs run, their manual pages and
# completion work from there, their dependencies are as meant, and lintian finds no error.
test-package: package
	@scripts/check-package $(BUILD)/kbl-import_*.deb $(BUILD)/kbl_*.deb

run: build
	@scripts/run-demo $(BUILD)

bench: deps
	@cmake --preset bench $(PRESET_FLAGS) >/dev/null
	@cmake --build --preset bench -j $(JOBS)
	build-bench/bench/kbl_bench_process
	build-bench/bench/kbl_bench_import_pass --benchmark_counters_tabular=true
	build-bench/bench/kbl_bench_preview --benchmark_counters_tabular=true
	build-bench/bench/kbl_bench_listing --benchmark_counters_tabular=true
	build-bench/bench/kbl_bench_memory
	@for program in kbl_bench_window kbl_bench_preview_window; do \
		if command -v xvfb-run >/dev/null; then \
			env -u QT_QPA_PLATFORM xvfb-run -a $(CURDIR)/build-bench/bench/$$program; \
		else build-bench/bench/$$program; fi; \
	done

test-sanitize: deps
	@cmake --preset sanitize $(PRESET_FLAGS) >/dev/null
	@cmake --build --preset sanitize -j $(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
		ctest --output-on-failure -j $(JOBS)

fuzz: deps
	@cmake --preset fuzz $(PRESET_FLAGS) >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails, naming each place, where make format would change a file.
format-check:
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

# clang-tidy with the checked-in .clang-tidy over the sources, as the usual build compiles
# them; any finding fails.
tidy: build
	@scripts/run-tidy $(BUILD) $(JOBS)

clean:
	rm -rf build build-debug build-bench build-sanitize build-fuzz
