# The front screens: splash, logo, main menu, the help overlay and credits.
# Every screen logs "screen <name>" when it loads, so a player's path (and
# a driver watching the log) can follow the screens.

def screen_loaded(name)
  log("screen #{name}")
end

# The stored volumes and the mute switch, applied once the sound is up.
def front_volumes
  { "sfx_volume" => :sfx_set_volume, "music_volume" => :music_set_volume,
    "master_volume" => :snd_set_volume }.each do |key, setter|
    text = config_get(key)
    send(setter, text.to_f) unless text.empty?
  end
  snd_mute if config_get("muted") == "1"
end

def splash_load
  screen_loaded("splash1")
  $splash_gone = false
  front_volumes
  music_play("data/music/menu.ogg")
end

# A click and Escape both lead on; the first preload runs once.
def splash_go
  return if $splash_gone
  $splash_gone = true
  call_functor("preload")
end

def main_load
  screen_loaded("main")
  $help_open = false
  main_refresh
  profiles_open if userlist_selected.nil?
end

def main_refresh
  window_show("website") if context_get("link.website_url") == "1"
  name = userlist_selected
  context_set("player_name", name.nil? ? "" : name)
  log("menu #{name}")
  main_sound_mark
end

def profiles_open
  gui_push2
  gui_load("data/gui/profiles.xml")
end

# The check boxes read their state when they are made, so the values go
# out before the screen loads.
def options_open
  context_set("sfx_volume", sfx_get_volume.to_s)
  context_set("music_volume", music_get_volume.to_s)
  context_set("master_volume", snd_get_volume.to_s)
  context_set("fs", %w[1 true yes].include?(config_get("fullscreen").strip.downcase) ? "1" : "0")
  context_set("hints", seluser_get_option("hints") == "0" ? "0" : "1")
  gui_push2
  gui_load("data/gui/options.xml")
end

def credits_open
  $credits_pushed = true
  gui_push2
  gui_load("data/gui/credits.xml")
end

def main_toggle_sound
  if config_get("muted") == "1"
    config_set("muted", "0")
    snd_unmute
  else
    config_set("muted", "1")
    snd_mute
  end
  main_sound_mark
end

# Every look of the sound button shows the same icon: on or off.
def main_sound_mark
  picture = config_get("muted") == "1" ? "data/gfx/ui/sound_off.png" : "data/gfx/ui/sound_on.png"
  %w[default active pressed].each do |look|
    icon = RootWindow.get_child("sound/#{look}/icon")
    icon.set("texture", picture) unless icon.nil?
  end
end

# The help overlay lies over the menu; closing it brings back the menu's own
# windows. The menu is saved as live windows, as for every other screen it
# opens: after a return from one of those there are no file names to save.
def help_open
  return if $help_open
  $help_open = true
  gui_push2
  gui_load_nc("data/gui/help.xml")
end

def help_close
  return unless $help_open
  $help_open = false
  gui_pop2
end

def credits_load
  screen_loaded("credits")
  music_play("data/music/menu.ogg")
  window_show("play_page") if context_get("link.play_url") == "1"
  credits_finale_look if $credits_finale || player_finished?
  $credits_finale = false
end

# "finished" says the story is won (a profile from before it reads as not).
def player_finished?
  seluser_get_option("finished").to_i > 0
end

# After the story's last level the credits are the game's last page, and
# stay so for a player who has finished the game.
def credits_finale_look
  title = RootWindow.get_child("title")
  title.set("text", localize("credits.end.title")) unless title.nil?
  window_show("finale")
end

# Credits come from the menu (pushed) or after the last level (alone).
def credits_back
  if $credits_pushed
    $credits_pushed = false
    gui_pop2
  else
    call_functor("preload_main")
  end
end

# On to the story path from either way in; the switch lets go of the
# menu saved under pushed credits.
def credits_to_map
  $credits_pushed = false
  call_functor("preload_map")
end

def credits_exit
  gui_clear
  call_functor("exit")
end
