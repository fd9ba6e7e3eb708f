"""The start the alert-notice scenarios share: the window put away at start,
the alert sound on, the refresh sound off (so one sound means the alert's)."""


def launch_hidden_with_alert_sound(s):
    s.set_setting("Options", "Minimize", "1")
    s.set_setting("Options", "cNotifySound", "0")
    s.set_setting("Wx", "AlSound", "1")
    return s.launch()


def two_notifications(s):
    """Waits for the demo's two alerts to reach the desktop; returns the notifications."""
    return s.wait_until(lambda: len(s.notifications()) >= 2 and s.notifications(), 40, "two notifications")
