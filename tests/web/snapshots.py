"""Pixel comparison of two pictures of the 1024x600 stage."""

import io
import os

from PIL import Image, ImageChops, ImageDraw

STAGE_SIZE = (1024, 600)

# A pixel differs when one of its channels is off by more than the threshold, and at most the
# tolerance's share of the unmasked pixels may differ. Both clients draw with the same FreeType
# and the same art, so at the same scale equal pixels are equal to a rounding: the desktop's
# snapshot shown in a canvas and captured by Chromium at a device scale of 1 differed in 0
# pixels, and one character of a 17 px label changed is about 0.02% of the stage. Scaled back
# from the phone's device scale of 3, the same capture differed in 3.3% of the pixels by more
# than 24 and 0.05% by more than 96, all on resampled edges.
SAME_SCALE = (24, 0.001)
RESCALED = (96, 0.005)


class Verdict:
    def __init__(self, browser, desktop, difference, share, threshold, tolerance):
        self.browser = browser
        self.desktop = desktop
        self.difference = difference
        self.share = share
        self.threshold = threshold
        self.tolerance = tolerance

    @property
    def same(self):
        return self.share <= self.tolerance

    @property
    def summary(self):
        return "%.3f%% of the pixels differ by more than %d (at most %.3f%% may)" % (
            100 * self.share, self.threshold, 100 * self.tolerance)

    def write(self, folder, name):
        """Writes the browser's, the desktop's and the difference image; returns their paths."""
        paths = []
        for kind, image in (("browser", self.browser), ("desktop", self.desktop),
                            ("difference", self.difference)):
            path = os.path.join(folder, "%s-%s.png" % (name, kind))
            image.save(path)
            paths.append(path)
        return paths


def stage_picture(png):
    """PNG bytes as an RGB picture of the stage's size, scaled down if the device scale was not 1."""
    image = Image.open(io.BytesIO(png)).convert("RGB")
    if image.size != STAGE_SIZE:
        image = image.resize(STAGE_SIZE, Image.Resampling.BOX)
    return image


def compare_snapshots(browser_png, desktop_png, masks=()):
    """MASKS: stage rectangles (x, y, w, h) whose pixels differ on purpose (a clock)."""
    threshold, tolerance = (
        SAME_SCALE if Image.open(io.BytesIO(browser_png)).size == STAGE_SIZE else RESCALED)
    browser = stage_picture(browser_png)
    desktop = stage_picture(desktop_png)
    for image in (browser, desktop):
        draw = ImageDraw.Draw(image)
        for x, y, w, h in masks:
            draw.rectangle([x, y, x + w - 1, y + h - 1], fill=(255, 0, 255))
    delta = ImageChops.difference(browser, desktop)
    channels = [band.point(lambda v: 255 if v > threshold else 0) for band in delta.split()]
    differs = ImageChops.lighter(ImageChops.lighter(channels[0], channels[1]), channels[2])
    count = differs.histogram()[255]
    masked = sum(int(w) * int(h) for _, _, w, h in masks)
    share = count / max(1, STAGE_SIZE[0] * STAGE_SIZE[1] - masked)
    difference = Image.composite(Image.new("RGB", STAGE_SIZE, (255, 0, 0)),
                                 desktop.convert("L").convert("RGB"), differs)
    return Verdict(browser, desktop, difference, share, threshold, tolerance)
