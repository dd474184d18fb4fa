# The two commands of the README: `make run` and `make test`.
# Everything else here serves them.

JOBS    ?= $(shell nproc)
RELEASE := build/release
CHECKED := build/checked

.PHONY: all deps build run test clean fuzz

all: build

deps:
	scripts/install-deps

# Release build of the programs (no tests); they land in bin/.
build: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DVOK_TESTS=OFF -DVOK_BIN_DIR=$(CURDIR)/bin
	cmake --build $(RELEASE) -j $(JOBS)

# The main job: the game server, started from bin/ so that it finds its
# battlefield in ../resources/ and its designs in ../mech/allmechs/.
run: build
	cd bin && exec ./voKsim

# Sanitized build (AddressSanitizer and UndefinedBehaviorSanitizer) with the
# tests, and every test.
test: deps
	cmake -S . -B $(CHECKED) -DCMAKE_BUILD_TYPE=Debug -DVOK_SANITIZE=ON -DVOK_TESTS=ON
	cmake --build $(CHECKED) -j $(JOBS)
	cd $(CHECKED) && ctest --output-on-failure -j $(JOBS)

# libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer)
# in their own configuration, each run for FUZZ_SECONDS.
FUZZ         := build/fuzz
FUZZ_SECONDS ?= 120
fuzz: deps
	cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
	  -DCMAKE_CXX_COMPILER=clang++-14 -DVOK_FUZZ=ON
	cmake --build $(FUZZ) -j $(JOBS) --target fuzz_targets
	scripts/run-fuzzers $(FUZZ) $(FUZZ_SECONDS)

clean:
	rm -rf build
	find bin -mindepth 1 ! -name .gitkeep -delete
