"""A resolver that records: a small preloaded library answers name lookups
(getaddrinfo, gethostbyname) for numeric addresses and "localhost" only and
writes every name asked for to a log, so a scenario can show that the program
looks up no name outside the machine."""
import os
import subprocess
import tempfile

_SHIM = r"""
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void note(const char *what) {
    const char *log = getenv("TOLVU_LOOKUP_LOG");
    if (!log) return;
    FILE *f = fopen(log, "a");
    if (!f) return;
    fprintf(f, "%s\n", what);
    fclose(f);
}

__attribute__((constructor)) static void loaded(void) {
    char line[64];
    snprintf(line, sizeof line, "# loaded in %d", (int)getpid());
    note(line);
}

static int local(const char *node) {
    unsigned char buf[16];
    return inet_pton(AF_INET, node, buf) == 1 || inet_pton(AF_INET6, node, buf) == 1 || strcmp(node, "localhost") == 0;
}

int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints, struct addrinfo **res) {
    static int (*real)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    if (!real) real = dlsym(RTLD_NEXT, "getaddrinfo");
    if (node) {
        note(node);
        if (!local(node)) return EAI_NONAME;
    }
    return real(node, service, hints, res);
}

struct hostent *gethostbyname(const char *name) {
    static struct hostent *(*real)(const char *);
    if (!real) real = dlsym(RTLD_NEXT, "gethostbyname");
    if (name) {
        note(name);
        if (!local(name)) return NULL;
    }
    return real(name);
}
"""


def env():
    """The environment that preloads the recording resolver, with a log of its own."""
    folder = tempfile.mkdtemp(prefix="tolvu-lookups-")
    source = os.path.join(folder, "lookups.c")
    library = os.path.join(folder, "liblookups.so")
    with open(source, "w") as f:
        f.write(_SHIM)
    subprocess.run(["cc", "-shared", "-fPIC", "-O1", "-o", library, source, "-ldl"], check=True)
    return {"LD_PRELOAD": library, "TOLVU_LOOKUP_LOG": os.path.join(folder, "lookups.log")}


def names(environment):
    """Every name looked up so far, and whether the library was loaded at all."""
    try:
        lines = open(environment["TOLVU_LOOKUP_LOG"]).read().splitlines()
    except OSError:
        return [], False
    return [l for l in lines if not l.startswith("# ")], any(l.startswith("# loaded") for l in lines)


LOCAL = {"127.0.0.1", "::1", "localhost"}


def check_only_local(s, environment):
    """Fails the scenario when a name outside the machine was looked up."""
    looked_up, loaded = names(environment)
    s.check(loaded, "the recording resolver was never loaded")
    outside = sorted(set(looked_up) - LOCAL)
    s.check(not outside, "names outside the machine were looked up: %s" % ", ".join(outside))


def visit_pages(s, tabs):
    """Shows the Current page with its reading, then each of tabs that the
    service shows (the radar is asked for when its page is first shown)."""
    s.start()
    s.ui.click(s.ui.find(role="page tab", name="Current", timeout=25))
    s.wait_until(lambda: s.ui.value("Temperature"), 20, "a temperature on the Current page")
    for tab in tabs:
        found = s.ui.find_all(role="page tab", name=tab)
        if not found:  # a service without alerts or radar hides the page
            continue
        asked = len(s.server.requests())
        s.ui.click(found[0])
        s.ui.find(role="page tab list", name=tab, timeout=10)
        if tab == "Imagery":
            s.wait_until(lambda: len(s.server.requests()) > asked, 20, "the radar asked for")
