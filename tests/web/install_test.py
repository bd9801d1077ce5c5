"""The client installed on a phone's home screen: its manifest names its icons, and its service
worker starts it from its own cache, with the server or without one."""

import io
import json
import os
import urllib.parse
import urllib.request

from PIL import Image

import webtest
from devtools import PHONE
from webtest import LOGIN_PART, PATHS

NETWORK_LOST = "net_conn_lost_mc"
CONTROLLED = """new Promise((resolve) => {
  if (navigator.serviceWorker.controller) resolve(true);
  navigator.serviceWorker.addEventListener("controllerchange", () => resolve(true));
})"""


def named_by_content(name):
    """NAME.HASH.EXT, as the server keeps for good (WebRoot::namedByContent)."""
    parts = name.split(".")
    return (len(parts) >= 3 and len(parts[-2]) >= 8
            and all(c in "0123456789abcdef" for c in parts[-2]))


def client_files():
    """The site's files named by their content: what the worker keeps for the next start."""
    return {name for name in os.listdir(PATHS.site) if named_by_content(name)}


class Installed(webtest.WebTest):
    device = PHONE

    def get(self, name):
        with urllib.request.urlopen(urllib.parse.urljoin(self.site.url, name), timeout=10) as reply:
            return reply.headers, reply.read()

    def until_the_worker_controls_the_page(self):
        self.assertTrue(self.page.evaluate(CONTROLLED, timeout=30),
                        "no service worker took the page")

    def restart(self):
        """The page opened again, as the home screen's icon does; the responses it got."""
        self.page.send("Network.enable")
        since = self.page.browser.event_count()
        self.page.navigate(self.site.url)
        self.page.evaluate("window.roulette.ready.then(() => 'ready')",
                           timeout=webtest.READY_SECONDS)
        self.await_part(LOGIN_PART)
        events = self.page.browser.events(self.page.session)[since:]
        return [event["params"]["response"] for event in events
                if event["method"] == "Network.responseReceived"]

    def test_once_the_worker_controls_the_page_a_restart_fetches_no_client_file(self):
        self.until_the_worker_controls_the_page()
        responses = self.restart()
        by_name = {os.path.basename(urllib.parse.urlsplit(r["url"]).path): r for r in responses}
        loaded = client_files() & by_name.keys()
        self.assertTrue({"boot", "page", "roulette-web"} <= {n.split(".")[0] for n in loaded},
                        "the restart loaded only %s" % sorted(loaded))
        over_the_network = sorted(
            name for name in loaded
            if not (by_name[name].get("fromServiceWorker")
                    and by_name[name].get("serviceWorkerResponseSource") == "cache-storage"))
        self.assertEqual(over_the_network, [], "fetched again, not from the worker's cache")

    def test_without_the_server_the_app_starts_from_its_cache_and_shows_the_network_lost(self):
        self.until_the_worker_controls_the_page()
        self.site.stop()
        self.restart()
        self.await_part(NETWORK_LOST)

    def test_the_manifest_makes_a_landscape_fullscreen_app_with_its_icons(self):
        reply = self.page.send("Page.getAppManifest")
        self.assertTrue(reply.get("url", "").endswith("/manifest.webmanifest"), reply)
        self.assertEqual(reply.get("errors"), [])
        manifest = json.loads(reply["data"])
        self.assertEqual((manifest["name"], manifest["display"], manifest["orientation"]),
                         ("Roulette", "fullscreen", "landscape"))
        self.assertEqual(self.page.evaluate(
            "document.querySelector('meta[name=theme-color]')?.content"), manifest["theme_color"])
        purposes = set()
        for icon in manifest["icons"]:
            with self.subTest(icon=icon["src"]):
                headers, png = self.get(icon["src"])
                self.assertEqual(headers["Content-Type"], "image/png")
                size = "%dx%d" % Image.open(io.BytesIO(png)).size
                self.assertEqual(size, icon["sizes"])
                purposes.add((icon["sizes"], icon.get("purpose", "any")))
        self.assertTrue({("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")}
                        <= purposes, purposes)

    def test_the_worker_and_the_manifest_are_revalidated_at_each_start(self):
        for name in ("service-worker.js", "manifest.webmanifest"):
            with self.subTest(name=name):
                headers, _ = self.get(name)
                self.assertEqual(headers["Cache-Control"], "no-cache")


if __name__ == "__main__":
    webtest.main()
