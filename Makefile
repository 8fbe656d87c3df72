# Kelvo: the two everyday commands are `make run` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Ninja when present, for a build folder made now; an existing folder keeps its generator.
GENERATOR = $(if $(wildcard $(1)/CMakeCache.txt),,$(if $(shell command -v ninja 2>/dev/null),-G Ninja))

# `make install` puts these under $(DESTDIR)$(PREFIX) (the install() rules in CMakeLists.txt);
# `make uninstall` removes exactly these and leaves the folders.
PREFIX ?= /usr/local
INSTALLED_FILES = bin/kelvo share/man/man1/kelvo.1 share/bash-completion/completions/kelvo \
                  share/zsh/site-functions/_kelvo

.PHONY: all setup configure build run test install uninstall sanitize bench fuzz clean

all: build

setup:
	@sh scripts/setup.sh test

configure:
	cmake -S . -B build $(call GENERATOR,build) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: setup
	@$(MAKE) --no-print-directory configure
	cmake --build build -j $(JOBS)

# Only the program: the test suite is neither installed for nor built to start it.
run:
	@sh scripts/setup.sh
	@$(MAKE) --no-print-directory configure
	cmake --build build -j $(JOBS) --target kelvo
	./build/kelvo -D

test: build
	cd build && ctest --output-on-failure -j $(JOBS)

# Builds only the program, like run; the test suite is not needed to install it. The installed
# copy is stripped of its debugging symbols (the build keeps them).
install:
	@sh scripts/setup.sh
	@$(MAKE) --no-print-directory configure
	cmake --build build -j $(JOBS) --target kelvo
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)" --strip

uninstall:
	@for f in $(INSTALLED_FILES); do \
	  if [ -e "$(DESTDIR)$(PREFIX)/$$f" ] || [ -L "$(DESTDIR)$(PREFIX)/$$f" ]; then \
	    rm -f "$(DESTDIR)$(PREFIX)/$$f" && echo "removed $(DESTDIR)$(PREFIX)/$$f" || exit 1; \
	  fi; \
	done

sanitize: setup
	cmake -S . -B build-sanitize $(call GENERATOR,build-sanitize) -DCMAKE_BUILD_TYPE=Debug -DKELVO_SANITIZE=ON -DKELVO_BATCHES=OFF >/dev/null
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j $(JOBS)

bench:
	@sh scripts/setup.sh bench
	cmake -S . -B build-bench $(call GENERATOR,build-bench) -DCMAKE_BUILD_TYPE=Release -DKELVO_TESTS=OFF -DKELVO_BENCH=ON >/dev/null
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/*_bench; do echo "== $$b"; $$b || exit 1; done
	@echo "== bench/idle_cpu.sh"; sh bench/idle_cpu.sh build-bench/kelvo
	@echo "== bench/reply_cpu.sh"; sh bench/reply_cpu.sh build-bench

fuzz:
	@sh scripts/setup.sh fuzz
	sh scripts/build-fuzz.sh

clean:
	rm -rf build build-sanitize build-bench build-fuzz
