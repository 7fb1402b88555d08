# Writes the Natural Earth tables that only exist in R's data format as plain
# UTF-8 text for the world data tool: country attributes at 110 m and 50 m, and
# the 50 m states with their rings.  Usage: Rscript export_rdata.R OUTDIR
suppressMessages(library(sp))
out <- commandArgs(trailingOnly = TRUE)[1]
e <- new.env()
data(list = c("countries110", "countries50", "states50"), package = "rnaturalearthdata", envir = e)

clean <- function(v) {
  v <- enc2utf8(as.character(v))
  v[is.na(v)] <- ""
  gsub("[\t\n\r]", " ", v)
}
writeTable <- function(d, cols, file) {
  t <- as.data.frame(lapply(d[cols], clean), stringsAsFactors = FALSE)
  con <- file(file.path(out, file), open = "w", encoding = "UTF-8")
  writeLines(paste(cols, collapse = "\t"), con)
  writeLines(do.call(paste, c(t, sep = "\t")), con)
  close(con)
}
countryCols <- c("name", "name_long", "admin", "iso_a3", "adm0_a3", "iso_a2", "iso_n3",
                 "continent", "region_un", "subregion", "economy", "income_grp",
                 "pop_est", "gdp_md_est", "labelrank")
writeTable(e$countries110@data, countryCols, "countries110.tsv")
writeTable(e$countries50@data, countryCols, "countries50.tsv")

# States: one "F" line per feature (its attributes), then one "R" line per ring:
# hole flag, then lon,lat pairs.
s <- e$states50
stateCols <- c("name", "sr_adm0_a3", "admin", "type_en", "labelrank")
attrs <- as.data.frame(lapply(s@data[stateCols], clean), stringsAsFactors = FALSE)
con <- file(file.path(out, "states50.txt"), open = "w", encoding = "UTF-8")
for (i in seq_along(s@polygons)) {
  writeLines(paste(c("F", unlist(attrs[i, ])), collapse = "\t"), con)
  for (p in s@polygons[[i]]@Polygons) {
    xy <- p@coords
    pairs <- paste(sprintf("%.7f", xy[, 1]), sprintf("%.7f", xy[, 2]), sep = ",", collapse = " ")
    writeLines(paste("R", as.integer(p@hole), pairs, sep = "\t"), con)
  }
}
close(con)
