# The picture after a won level. A solved picture joins the gallery (the
# last one, the whole reef, under the name "reef"); a click
# on it (or Skip, while it is not solved, or Escape) goes back to the screen
# the level was started from: the story path, or the replay of won levels.

def jigsaw_load
  screen_loaded("jigsaw")
  $jigsaw_done = false
  picture = context_get("jigsaw_image")
  picture = "data/gfx/backgrounds/walps/04_wp_x1280b.jpg" if picture.empty?
  log("jigsaw #{picture} 6 5")
  music_play_nl("data/music/jigsaw.ogg")
  jigsaw_finale_look if jigsaw_finale?
end

# The picture after the story's last level leads to the end of the game.
def jigsaw_finale?
  context_get("jigsaw_finale") == "1"
end

def jigsaw_finale_look
  title = RootWindow.get_child("title")
  title.set("text", localize("jigsaw.last.title")) unless title.nil?
end

def jigsaw_to_finale
  call_functor("jigsaw_stop_effect") if $jigsaw_done
  context_set("jigsaw_finale", "0")
  $credits_pushed = false
  $credits_finale = true
  gui_load("data/gui/credits.xml")
end

def jigsaw_after_win
  return if $jigsaw_done
  $jigsaw_done = true
  log("solved")
  sound_play("jig_win.ogg")
  name = jigsaw_finale? ? "reef" : context_get("jigsaw_image")[/e\d_\d/]
  unless name.nil?
    solved = seluser_get_option("gallery").split(",")
    seluser_set_option("gallery", (solved + [name]).uniq.join(",")) unless solved.include?(name)
  end
  window_hide("help")
  window_hide("deselect")
  window_hide("skip")
  window_show("solved")
end

# The picture's win effect only runs once it is solved.
def jigsaw_leave
  return jigsaw_to_finale if jigsaw_finale?
  call_functor("jigsaw_stop_effect") if $jigsaw_done
  call_functor(context_get("level_from") == "custom" ? "preload_custom" : "preload_map")
end
