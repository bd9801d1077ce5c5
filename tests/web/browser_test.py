"""The DevTools driver itself, on a page of its own: touches land where they are sent, a
screenshot has the device's pixels, and the page's console and exceptions are kept."""

import unittest
import urllib.parse

from devtools import PHONE, Browser, DevToolsError

PAGE = """<!doctype html><meta name="viewport" content="width=device-width">
<canvas id="canvas" style="position:absolute;left:100px;top:50px;width:400px;height:200px">
</canvas><script>
window.seen = [];
const canvas = document.getElementById("canvas");
for (const kind of ["touchstart", "touchmove", "touchend"]) {
  canvas.addEventListener(kind, (e) => {
    const t = e.changedTouches[0];
    seen.push(kind + " " + Math.round(t.clientX) + " " + Math.round(t.clientY));
  });
}
console.log("page", "started");
setTimeout(() => { throw new Error("thrown later"); }, 0);
</script>"""


class BrowserDriver(unittest.TestCase):
    def test_touches_screenshots_console_and_exceptions_reach_the_test(self):
        with Browser() as browser:
            page = browser.new_page(PHONE)
            page.navigate("data:text/html," + urllib.parse.quote(PAGE))
            self.assertEqual(page.evaluate("[innerWidth, innerHeight, devicePixelRatio]"),
                             [PHONE["width"], PHONE["height"], PHONE["deviceScaleFactor"]])
            page.drag_by_touch((150, 100), (250, 150), steps=2)
            self.assertEqual(page.evaluate("seen"), [
                "touchstart 150 100", "touchmove 200 125", "touchmove 250 150",
                "touchend 250 150"])

            png = page.screenshot(page.box_of("canvas"))
            width, height = int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")
            self.assertEqual((width, height), (400 * 3, 200 * 3))

            self.assertEqual(page.evaluate("new Promise((r) => setTimeout(() => r(7), 50))"), 7)
            with self.assertRaisesRegex(DevToolsError, "nothing is not defined"):
                page.evaluate("nothing()")
            messages = page.messages()
            self.assertIn("console.log: page started", messages)
            self.assertTrue(any("thrown later" in line for line in messages), messages)


if __name__ == "__main__":
    unittest.main(verbosity=2)
