# The gallery of solved pictures and the three gardens, each a sea floor of
# three layers (sand, rocks, plants) kept in the player's options.

def gallery_load
  screen_loaded("gallery")
  music_play("data/music/menu.ogg")
  solved = seluser_get_option("gallery").split(",")
  index = 0
  (1..3).each do |episode|
    (1..3).each do |part|
      context_set("gal_#{index}", solved.include?("e#{episode}_#{part}") ? "solved" : "locked")
      index += 1
    end
  end
  # The last picture's place shows once it is solved.
  reef = solved.include?("reef")
  context_set("gal_9", reef ? "solved" : "locked")
  %w[frame9 gal9 gal9_title].each { |id| reef ? window_show(id) : window_hide(id) }
end

def garden_load(number)
  $garden = number
  screen_loaded(number == 1 ? "garden" : "garden#{number}")
  context_set("garden.layer", "0")
  context_set("garden.char", "1")
  context_set("garden.data", seluser_get_option("garden#{number}"))
end

def garden_tool(layer, char)
  context_set("garden.layer", layer.to_s)
  context_set("garden.char", char)
end

# Erasing works on the layer chosen last.
def garden_erase
  context_set("garden.char", "0")
end

def garden_clear
  empty = "0" * (22 * 14)
  context_set("garden.data", [empty, empty, empty].join(";") + ";")
end

def garden_back
  seluser_set_option("garden#{$garden}", context_get("garden.data"))
  call_functor("preload_gallery")
end
