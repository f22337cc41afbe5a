# Volumes, full screen and hints. Volumes and the display mode are stored
# in the configuration, hints in the player's options.

def options_load
  screen_loaded("options")
end

def options_volume_text(value)
  format("%.2f", value.to_f.clamp(0.0, 1.0))
end

def options_sfx(value)
  text = options_volume_text(value)
  sfx_set_volume(text.to_f)
  config_set("sfx_volume", text)
  log("sfx_volume #{text}")
end

def options_music(value)
  text = options_volume_text(value)
  music_set_volume(text.to_f)
  config_set("music_volume", text)
  log("music_volume #{text}")
end

def options_master(value)
  text = options_volume_text(value)
  snd_set_volume(text.to_f)
  config_set("master_volume", text)
  log("master_volume #{text}")
end

def options_fullscreen(on)
  video_set_fullscreen(on)
  config_set("fullscreen", on ? "true" : "false")
  log("fullscreen #{on ? 1 : 0}")
end

def options_hints(on)
  seluser_set_option("hints", on ? "1" : "0")
  log("hints #{on ? 1 : 0}")
end

def options_back
  gui_pop2
end
