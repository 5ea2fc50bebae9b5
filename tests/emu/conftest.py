"""conftest.py — for the handler tests in the emulator: the build's PAGEDOCK, read once, and a fresh fake PC for each test."""

import pytest

from machine import Machine
from pagedock_image import PagedockImage


@pytest.fixture(scope="session")
def image():
    return PagedockImage()


@pytest.fixture
def machine(image):
    """A fake PC with PAGEDOCK hooked in for the default hotkey (Ctrl) and unlocked, as it stays resident."""
    return Machine(image)


@pytest.fixture
def make_machine(image):
    """Builds a fake PC with PAGEDOCK hooked in for another hotkey, or still locked as during the install."""
    return lambda **options: Machine(image, **options)
